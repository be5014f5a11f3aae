#pragma once

#include <thread>

namespace orvik {

// Fills Qt's font database on a thread of its own while the main thread waits on other work;
// wait() returns once it is filled. Needs the application object, and fontconfig set up.
class FontDatabaseWarmUp {
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

    void wait();

private:
    std::thread thread_;
};

} // namespace orvik
