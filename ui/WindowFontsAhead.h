#pragma once

#include <thread>

namespace orvik {

// What the window's fonts cost grows with the installed fonts: the first font makes Qt list every
// installed face (some 30 ms for a desktop's 2 500), and each font engine the first frame makes,
// one for every face and size drawn, asks fontconfig for its rendering settings, a match that
// scores every installed face (some milliseconds each). Made once the application exists and
// fontconfig is set up, this fills Qt's font database on a thread of its own while the main thread
// builds the window, names the window's faces on another, and then matches those settings on both
// (FontMatchesAhead), in the order the first frame needs them. The destructor waits for them.
class WindowFontsAhead {
public:
    WindowFontsAhead();
    ~WindowFontsAhead();
    WindowFontsAhead(const WindowFontsAhead&) = delete;
    WindowFontsAhead& operator=(const WindowFontsAhead&) = delete;

private:
    std::thread database_;
    std::thread engines_;
};

} // namespace orvik
