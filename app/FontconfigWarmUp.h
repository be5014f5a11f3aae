#pragma once

#include <thread>

namespace orvik {

// Loads fontconfig's configuration and font caches on a thread of its own while the application
// is being created; wait() returns once they are loaded.
class FontconfigWarmUp {
public:
    FontconfigWarmUp();
    ~FontconfigWarmUp();
    FontconfigWarmUp(const FontconfigWarmUp&) = delete;
    FontconfigWarmUp& operator=(const FontconfigWarmUp&) = delete;

    void wait();

private:
    std::thread thread_;
};

} // namespace orvik
