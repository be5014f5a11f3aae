#pragma once

#include <functional>
#include <memory>

namespace orvik {

// A thread of its own that runs one job at a time and never holds up its owner or the
// program's end: a job stuck on a hung file system keeps this one thread, and goes with it if
// it ever returns, while the owner may go meanwhile. The thread starts with the first job.
class SingleWorker {
public:
    SingleWorker();
    ~SingleWorker();
    SingleWorker(const SingleWorker&) = delete;
    SingleWorker& operator=(const SingleWorker&) = delete;

    // Whether a job runs still.
    bool busy() const;
    // Runs `job` on the worker's thread; false, and `job` is not run, while another runs or
    // when the system has no thread to give.
    bool run(std::function<void()> job);

private:
    struct Shared;
    static void work(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> shared_;
};

} // namespace orvik
