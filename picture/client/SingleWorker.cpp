/*
 * Runs jobs one after another on a detached thread that the first job starts. run() and the thread
 * hand work over through one block guarded by a mutex: run() sets busy and the job and wakes the
 * thread, which clears busy once the job is done. Both sides hold the block by shared pointer, so
 * the thread can outlive its owner.
 */
#include "SingleWorker.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace orvik {

// What the thread and the owner share: the thread keeps it as long as it runs.
struct SingleWorker::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> job;
    bool busy = false;
    bool started = false;
    bool ending = false;
};

void SingleWorker::work(const std::shared_ptr<Shared>& shared) {
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->job || shared->ending; });
        if (!shared->job) {
            return;
        }
        {
            std::function<void()> job = std::move(shared->job);
            // A moved-from std::function may still hold a target, and the wait above would then
            // see a job again.
            shared->job = nullptr;
            lock.unlock();
            job();
        }
        lock.lock();
        shared->busy = false;
    }
}

SingleWorker::SingleWorker() : shared_(std::make_shared<Shared>()) {}

SingleWorker::~SingleWorker() {
    const std::lock_guard lock(shared_->mutex);
    // A job already handed over still runs; the thread ends after it.
    shared_->ending = true;
    shared_->wake.notify_one();
}

bool SingleWorker::busy() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->busy;
}

bool SingleWorker::run(std::function<void()> job) {
    const std::lock_guard lock(shared_->mutex);
    if (shared_->busy) {
        return false;
    }
    if (!shared_->started) {
        try {
            std::thread([shared = shared_] { work(shared); }).detach();
        } catch (const std::system_error&) {
            return false;
        }
        shared_->started = true;
    }
    shared_->busy = true;
    shared_->job = std::move(job);
    shared_->wake.notify_one();
    return true;
}

} // namespace orvik
