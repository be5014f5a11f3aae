#pragma once

#include <thread>

namespace orvik {

// Fills Qt's font database on a thread of its own while the main thread goes on with work that
// needs no font; the first font the main thread asks for waits for it under Qt's lock. Needs the
// application object, and fontconfig set up; the destructor waits for the thread.
class FontDatabaseWarmUp {
public:
    FontDatabaseWarmUp();
    ~FontDatabaseWarmUp();
    FontDatabaseWarmUp(const FontDatabaseWarmUp&) = delete;
    FontDatabaseWarmUp& operator=(const FontDatabaseWarmUp&) = delete;

private:
    std::thread thread_;
};

} // namespace orvik
