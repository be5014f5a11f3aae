// Runs a command and measures, from its exec, the moment its first top-level X window is mapped,
// the moment that window first shows the picture it goes on showing (its first drawn frame), and
// the peak resident memory of the process by then. Prints one line:
//     map_ms=48.2 frame_ms=60.1 vmhwm_kib=29000
// Usage: orvik-bench-startwait [--timeout SECONDS] [--] COMMAND [ARGS...]
//
// The X server reports every drawing on the screen through the DAMAGE extension; only drawings
// that meet the window count. Each pause of kPauseMs in them gives a candidate frame: the time of
// the last drawing before the pause, the window's pixels and the peak memory then. Once the window
// has drawn nothing for kSettledMs, its first frame is the first candidate whose pixels equal the
// last one's: a repaint that changes nothing does not move it, a late change does.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

constexpr Milliseconds kPauseMs{50};
constexpr Milliseconds kSettledMs{400};

pid_t runningChild = 0;

[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "orvik-bench-startwait: %s\n", message.c_str());
    if (runningChild > 0) {
        kill(runningChild, SIGKILL);
        waitpid(runningChild, nullptr, 0);
    }
    std::exit(1);
}

std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

struct Rectangle {
    int x = 0, y = 0, width = 0, height = 0;

    bool meets(const xcb_rectangle_t& other) const {
        return other.x < x + width && x < other.x + other.width && other.y < y + height &&
               y < other.y + other.height;
    }
};

// What one X event tells about the windows on the screen.
struct ScreenEvent {
    enum Kind { Other, Mapped, Drawn } kind = Other;
    xcb_window_t window = XCB_WINDOW_NONE; // Mapped: the top-level window mapped
    xcb_rectangle_t area{};                // Drawn: the rectangle drawn, in screen pixels
};

class XConnection {
public:
    XConnection() : connection_(xcb_connect(nullptr, &screenNumber_)) {
        if (xcb_connection_has_error(connection_) != 0) {
            die("cannot connect to the X server (is DISPLAY set?)");
        }
        // The command must not inherit this connection.
        fcntl(xcb_get_file_descriptor(connection_), F_SETFD, FD_CLOEXEC);
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        for (int i = 0; i < screenNumber_; ++i) {
            xcb_screen_next(&screens);
        }
        root_ = screens.data->root;
        pidAtom_ = internAtom("_NET_WM_PID");
    }
    ~XConnection() { xcb_disconnect(connection_); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    // Must complete before the command starts, or its first map or drawing could go unseen.
    void watchScreen() {
        const xcb_query_extension_reply_t* damage =
            xcb_get_extension_data(connection_, &xcb_damage_id);
        if (damage == nullptr || damage->present == 0) {
            die("the X server has no DAMAGE extension");
        }
        damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The server takes no other damage request before it has been told the version.
        XcbReply<xcb_damage_query_version_reply_t> version{xcb_damage_query_version_reply(
            connection_, xcb_damage_query_version(connection_, 1, 1), nullptr)};
        if (!version) {
            die("the X server refused the DAMAGE version query");
        }
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        check(xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask),
              "cannot watch the windows on the root window");
        // Damage on the root window takes in every window drawn on it, one event a rectangle.
        check(xcb_damage_create_checked(connection_, xcb_generate_id(connection_), root_,
                                        XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES),
              "cannot watch the drawing on the screen");
        // The first report covers the whole screen as it was before the command started.
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
        }
    }

    int fileDescriptor() const { return xcb_get_file_descriptor(connection_); }

    // The next event already queued, if any; keeps track of where the top-level windows are.
    std::optional<ScreenEvent> nextEvent() {
        XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)};
        if (!event) {
            if (xcb_connection_has_error(connection_) != 0) {
                die("lost the connection to the X server");
            }
            return std::nullopt;
        }
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == damageEvent_) {
            const auto* drawn = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
            return ScreenEvent{ScreenEvent::Drawn, XCB_WINDOW_NONE, drawn->area};
        }
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            places_[created->window] = {created->x, created->y, created->width, created->height};
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* moved = reinterpret_cast<const xcb_configure_notify_event_t*>(event.get());
            places_[moved->window] = {moved->x, moved->y, moved->width, moved->height};
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->event == root_ && map->override_redirect == 0) {
                return ScreenEvent{ScreenEvent::Mapped, map->window, {}};
            }
        }
        return ScreenEvent{};
    }

    // Where a top-level window is on the screen.
    Rectangle place(xcb_window_t window) const {
        const auto found = places_.find(window);
        return found == places_.end() ? Rectangle{} : found->second;
    }

    // The process id the window declares, if it declares one.
    std::optional<pid_t> windowPid(xcb_window_t window) {
        xcb_get_property_cookie_t cookie =
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
        XcbReply<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(connection_, cookie, nullptr)};
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
            return std::nullopt;
        }
        return static_cast<pid_t>(
            *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    }

    // The window's pixels as the screen shows them; empty if it cannot be read.
    std::vector<std::uint8_t> pixels(xcb_window_t window) {
        const Rectangle where = place(window);
        XcbReply<xcb_get_image_reply_t> image{
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                              static_cast<std::uint16_t>(where.width),
                                              static_cast<std::uint16_t>(where.height), ~0u),
                                nullptr)};
        if (!image) {
            return {};
        }
        const std::uint8_t* data = xcb_get_image_data(image.get());
        return {data, data + xcb_get_image_data_length(image.get())};
    }

private:
    void check(xcb_void_cookie_t cookie, const char* what) {
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(connection_, cookie)}) {
            die(what);
        }
    }

    xcb_atom_t internAtom(const char* name) {
        xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        XcbReply<xcb_intern_atom_reply_t> reply{
            xcb_intern_atom_reply(connection_, cookie, nullptr)};
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
    std::uint8_t damageEvent_ = 0;
    std::map<xcb_window_t, Rectangle> places_;
};

bool writeAll(int fd, const void* data, std::size_t size) {
    return write(fd, data, size) == static_cast<ssize_t>(size);
}

// Starts the command; sets execNanoseconds to the moment just before the child's execvp.
pid_t spawn(char* const argv[], std::int64_t& execNanoseconds) {
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        die(std::string("pipe: ") + std::strerror(errno));
    }
    const pid_t pid = fork();
    if (pid < 0) {
        die(std::string("fork: ") + std::strerror(errno));
    }
    if (pid == 0) {
        // The pipe closes on a successful exec; otherwise errno follows the time stamp.
        close(channel[0]);
        const std::int64_t start = nowNanoseconds();
        writeAll(channel[1], &start, sizeof start);
        execvp(argv[0], argv);
        const int error = errno;
        writeAll(channel[1], &error, sizeof error);
        _exit(127);
    }
    close(channel[1]);
    std::int64_t start = 0;
    int error = 0;
    const bool gotStart = read(channel[0], &start, sizeof start) == sizeof start;
    const bool execFailed = read(channel[0], &error, sizeof error) == sizeof error;
    close(channel[0]);
    if (!gotStart || execFailed) {
        waitpid(pid, nullptr, 0);
        die(std::string("cannot run ") + argv[0] + ": " +
            (execFailed ? std::strerror(error) : "the child failed"));
    }
    execNanoseconds = start;
    runningChild = pid;
    return pid;
}

std::string exitDescription(int status) {
    if (WIFEXITED(status)) {
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    }
    return std::string("was killed by signal ") + strsignal(WTERMSIG(status));
}

long peakResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    die("cannot read VmHWM of process " + std::to_string(pid));
}

struct Candidate {
    std::int64_t drawnNanoseconds;
    std::vector<std::uint8_t> pixels;
    long peakKib;
};

struct Start {
    std::int64_t mappedNanoseconds = 0;
    std::int64_t drawnNanoseconds = 0;
    long peakKib = 0;
};

// Watches the command's start until its window has settled.
class StartWatch {
public:
    StartWatch(XConnection& display, pid_t pid, int timeoutSeconds)
        : display_(display), pid_(pid),
          deadline_(Clock::now() + std::chrono::seconds(timeoutSeconds)),
          timeoutSeconds_(timeoutSeconds) {}

    Start run() {
        for (;;) {
            while (std::optional<ScreenEvent> event = display_.nextEvent()) {
                take(*event);
            }
            if (window_ != XCB_WINDOW_NONE && lastDrawn_ && !pauseTaken_ &&
                Clock::now() - *lastDrawn_ >= kPauseMs) {
                takePause();
            }
            if (!candidates_.empty() && Clock::now() - *lastDrawn_ >= kSettledMs) {
                return result();
            }
            checkChild();
            waitForEvents();
        }
    }

private:
    void take(const ScreenEvent& event) {
        const std::int64_t now = nowNanoseconds();
        if (event.kind == ScreenEvent::Mapped && window_ == XCB_WINDOW_NONE) {
            const std::optional<pid_t> owner = display_.windowPid(event.window);
            if (!owner || *owner == pid_) {
                window_ = event.window;
                mappedNanoseconds_ = now;
            }
        } else if (event.kind == ScreenEvent::Drawn && window_ != XCB_WINDOW_NONE &&
                   display_.place(window_).meets(event.area)) {
            lastDrawn_ = Clock::now();
            lastDrawnNanoseconds_ = now;
            pauseTaken_ = false;
        }
    }

    void takePause() {
        candidates_.push_back(
            {lastDrawnNanoseconds_, display_.pixels(window_), peakResidentKib(pid_)});
        pauseTaken_ = true;
    }

    Start result() const {
        const std::vector<std::uint8_t>& settled = candidates_.back().pixels;
        const auto first = std::find_if(candidates_.begin(), candidates_.end(),
                                        [&](const Candidate& c) { return c.pixels == settled; });
        return {mappedNanoseconds_, first->drawnNanoseconds, first->peakKib};
    }

    void checkChild() {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            runningChild = 0;
            die("the command " + exitDescription(status) +
                (window_ == XCB_WINDOW_NONE ? " before mapping a window"
                                            : " before its window settled"));
        }
        if (Clock::now() >= deadline_) {
            die(window_ == XCB_WINDOW_NONE
                    ? "the command mapped no window within " + std::to_string(timeoutSeconds_) +
                          " s"
                    : "the window did not settle within " + std::to_string(timeoutSeconds_) + " s");
        }
    }

    // Short waits, so that a command that dies is noticed soon.
    void waitForEvents() {
        Milliseconds wait{50};
        if (lastDrawn_) {
            const Milliseconds toPause = std::chrono::ceil<Milliseconds>(
                (pauseTaken_ ? kSettledMs : kPauseMs) - (Clock::now() - *lastDrawn_));
            wait = std::clamp(toPause, Milliseconds{0}, wait);
        }
        pollfd watch{display_.fileDescriptor(), POLLIN, 0};
        poll(&watch, 1, static_cast<int>(wait.count()));
    }

    XConnection& display_;
    const pid_t pid_;
    const Clock::time_point deadline_;
    const int timeoutSeconds_;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    std::int64_t mappedNanoseconds_ = 0;
    std::optional<Clock::time_point> lastDrawn_;
    std::int64_t lastDrawnNanoseconds_ = 0;
    bool pauseTaken_ = false;
    std::vector<Candidate> candidates_;
};

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 40; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            runningChild = 0;
            return;
        }
        usleep(50'000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    runningChild = 0;
}

[[noreturn]] void usage() {
    std::fprintf(stderr,
                 "usage: orvik-bench-startwait [--timeout SECONDS] [--] COMMAND [ARGS...]\n");
    std::exit(2);
}

double millisecondsBetween(std::int64_t from, std::int64_t to) {
    return static_cast<double>(to - from) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    int timeoutSeconds = 20;
    int first = 1;
    while (first < argc && argv[first][0] == '-') {
        const std::string option = argv[first];
        if (option == "--") {
            ++first;
            break;
        }
        if (option == "--timeout" && first + 1 < argc) {
            timeoutSeconds = std::atoi(argv[first + 1]);
            first += 2;
            continue;
        }
        usage();
    }
    if (first >= argc || timeoutSeconds <= 0) {
        usage();
    }

    XConnection display;
    display.watchScreen();
    std::int64_t execNanoseconds = 0;
    const pid_t pid = spawn(argv + first, execNanoseconds);
    const Start start = StartWatch(display, pid, timeoutSeconds).run();
    stop(pid);
    std::printf("map_ms=%.1f frame_ms=%.1f vmhwm_kib=%ld\n",
                millisecondsBetween(execNanoseconds, start.mappedNanoseconds),
                millisecondsBetween(execNanoseconds, start.drawnNanoseconds), start.peakKib);
    return 0;
}
