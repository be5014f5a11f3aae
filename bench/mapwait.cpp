// Runs a command and measures how long it takes to map its first top-level X window, and the
// peak resident memory of the process at that moment. Prints one line:
//     map_ms=48.2 vmhwm_kib=29000
// Usage: orvik-bench-mapwait [--timeout SECONDS] [--] COMMAND [ARGS...]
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
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Nonzero only from a confirmed exec until that child is reaped, so die() can kill and wait for it
// without hitting a process id that the system has since given to another process.
pid_t runningChild = 0;

// Kills and reaps a running command first, so a failed measurement leaves nothing behind.
[[noreturn]] void die(const std::string& message) {
    std::fprintf(stderr, "orvik-bench-mapwait: %s\n", message.c_str());
    if (runningChild > 0) {
        kill(runningChild, SIGKILL);
        waitpid(runningChild, nullptr, 0);
    }
    std::exit(1);
}

// On Linux the steady clock is one monotonic clock for all processes, so the stamp taken in the
// child can be subtracted from one taken in the parent.
std::int64_t nowNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// xcb allocates replies, events and errors with malloc, so they must go back through free, not
// delete.
struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

class XConnection {
public:
    XConnection() : connection_(xcb_connect(nullptr, &screenNumber_)) {
        if (xcb_connection_has_error(connection_) != 0) {
            die("cannot connect to the X server (is DISPLAY set?)");
        }
        // The command must not inherit this connection.
        fcntl(xcb_get_file_descriptor(connection_), F_SETFD, FD_CLOEXEC);
        // DISPLAY may name a screen: with ":0.1" the loop steps once and root_ is the second
        // screen's. Windows on other screens go unseen.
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

    // Must complete before the command starts, or its first map could go unseen.
    void watchTopLevelWindows() {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_void_cookie_t cookie =
            xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        // The check is a round trip: once it returns, the server has applied the mask. Several
        // clients may hold this mask, a window manager among them.
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(connection_, cookie)}) {
            die("cannot watch the windows on the root window");
        }
    }

    int fileDescriptor() const { return xcb_get_file_descriptor(connection_); }

    // Returns the next top-level, non-override-redirect window that was mapped, if any event is
    // already queued.
    std::optional<xcb_window_t> nextMappedTopLevel() {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            // The top bit only marks an event that a client sent: 0x93 & 0x7f is 0x13, MapNotify,
            // as well. A queued error has type 0 and is skipped too.
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) {
                continue;
            }
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
            if (map->event == root_ && map->override_redirect == 0) {
                return map->window;
            }
        }
        // A null event means an empty queue or a broken connection, and only this check tells them
        // apart.
        if (xcb_connection_has_error(connection_) != 0) {
            die("lost the connection to the X server");
        }
        return std::nullopt;
    }

    // The process id the window declares, if it declares one.
    std::optional<pid_t> windowPid(xcb_window_t window) {
        xcb_get_property_cookie_t cookie =
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
        XcbReply<xcb_get_property_reply_t> reply{
            xcb_get_property_reply(connection_, cookie, nullptr)};
        // A window destroyed since its map gives no reply, and one without the property gives
        // format 0; both count as declaring nothing.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
            return std::nullopt;
        }
        return static_cast<pid_t>(
            *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())));
    }

private:
    xcb_atom_t internAtom(const char* name) {
        xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        XcbReply<xcb_intern_atom_reply_t> reply{
            xcb_intern_atom_reply(connection_, cookie, nullptr)};
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // Must stay declared before connection_: members are initialised in this order, and the 0
    // would otherwise overwrite the number that xcb_connect stored.
    int screenNumber_ = 0;
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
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
    // With this copy of the write end open, the second read below would never see the end of the
    // pipe after a successful exec.
    close(channel[1]);
    std::int64_t start = 0;
    int error = 0;
    // After a good exec the two reads return 8 bytes, then 0. After a failed one the second
    // returns the 4 bytes of errno.
    const bool gotStart = read(channel[0], &start, sizeof start) == sizeof start;
    const bool execFailed = read(channel[0], &error, sizeof error) == sizeof error;
    close(channel[0]);
    if (!gotStart || execFailed) {
        // runningChild is not set yet, so die() would not reap this child.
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

// Waits for the first top-level window of the process to be mapped; returns its time stamp.
std::int64_t waitForMap(XConnection& display, pid_t pid, int timeoutSeconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        // Empties xcb's queue before anything waits: the round trip in windowPid may have read
        // further events off the socket, and poll below cannot see those.
        while (std::optional<xcb_window_t> window = display.nextMappedTopLevel()) {
            // Stamped before windowPid, whose round trip would otherwise be counted.
            const std::int64_t mapped = nowNanoseconds();
            const std::optional<pid_t> owner = display.windowPid(*window);
            // A window that declares no process id is taken as the command's. A wrapper script
            // must exec its program, which keeps the id; a child's declared id would not match.
            if (!owner || *owner == pid) {
                return mapped;
            }
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            runningChild = 0;
            die("the command " + exitDescription(status) + " before mapping a window");
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            die("the command mapped no window within " + std::to_string(timeoutSeconds) + " s");
        }
        // Short waits, so that a command that dies without a window is noticed soon.
        pollfd watch{display.fileDescriptor(), POLLIN, 0};
        // A map event ends the wait early, so the 50 ms limit does not coarsen the result. With 30
        // ms left to the deadline it waits 30.
        poll(&watch, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 50)));
    }
}

// The kernel's high-water mark, from a line such as "VmHWM: 29000 kB": strtol starts after the six
// characters of the label, skips the blanks and stops at the unit.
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

// Gives the command 40 waits of 50 ms, two seconds in all, to end on SIGTERM before it is killed.
// Either way the child is reaped here.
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
    std::fprintf(stderr, "usage: orvik-bench-mapwait [--timeout SECONDS] [--] COMMAND [ARGS...]\n");
    std::exit(2);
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
    // atoi gives 0 for text that is no number, so such a timeout is refused here too.
    if (first >= argc || timeoutSeconds <= 0) {
        usage();
    }

    XConnection display;
    display.watchTopLevelWindows();
    std::int64_t execNanoseconds = 0;
    const pid_t pid = spawn(argv + first, execNanoseconds);
    const std::int64_t mappedNanoseconds = waitForMap(display, pid, timeoutSeconds);
    // Must come before stop(), which reaps the process and so removes its /proc entry.
    const long kib = peakResidentKib(pid);
    stop(pid);
    std::printf("map_ms=%.1f vmhwm_kib=%ld\n",
                static_cast<double>(mappedNanoseconds - execNanoseconds) / 1e6, kib);
    return 0;
}
