#include "WindowSystemCheck.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace orvik {
namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

// Whether every platform that QT_QPA_PLATFORM lists (or Qt's default, when it lists none) needs
// an X server or a Wayland compositor. Any other (offscreen, vnc, a framebuffer) is left to Qt.
bool onlyDisplayPlatforms() {
    std::string_view list = environment("QT_QPA_PLATFORM");
    while (!list.empty()) {
        const std::size_t end = list.find(';');
        const std::string_view entry = list.substr(0, end);
        const std::string_view name = entry.substr(0, entry.find(':'));
        if (!name.empty() && name != "xcb" && !name.starts_with("wayland")) {
            return false;
        }
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
    return true;
}

// Whether a socket at `address` (`length` bytes of it) takes a connection. Only the connection is
// made: an X server counts a client once it has sent its set-up, and one that resets when its
// last client leaves must not reset for this probe.
bool socketAnswers(const sockaddr_un& address, socklen_t length) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    const bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return answers;
}

bool socketAnswers(std::string_view path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t start = abstract ? 1 : 0;
    if (path.empty() || start + path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path + start, path.data(), path.size());
    return socketAnswers(address, static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + start +
                                                         path.size() + (abstract ? 0 : 1)));
}

// How long a display over TCP may take to take the connection. A host that drops the packets
// would otherwise hold the program for the minutes the kernel allows a connection, and Qt would
// then abort.
constexpr int kTcpAnswerMs = 5000;

// Whether `address` takes a TCP connection within kTcpAnswerMs.
bool tcpAnswers(const addrinfo& address) {
    const int fd = socket(address.ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    bool answers = connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    if (!answers && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof(error);
        answers = poll(&waiting, 1, kTcpAnswerMs) == 1 &&
                  getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    close(fd);
    return answers;
}

// An X server on another host listens on TCP port 6000 + its display number, as libxcb connects.
bool tcpDisplayAnswers(const std::string& host, int display) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(6000 + display);
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
        return false;
    }
    bool answers = false;
    for (const addrinfo* address = found; address != nullptr && !answers;
         address = address->ai_next) {
        answers = tcpAnswers(*address);
    }
    freeaddrinfo(found);
    return answers;
}

// An X server on this machine listens on /tmp/.X11-unix/X<display>, the abstract name first, as
// libxcb connects; one named by its host, over TCP.
bool xServerAnswers() {
    if (environment("DISPLAY").empty()) {
        return false;
    }
    char* host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, nullptr) == 0) {
        return false;
    }
    const std::string hostName = host;
    std::free(host);
    if (!hostName.empty() && hostName != "unix") {
        return tcpDisplayAnswers(hostName, display);
    }
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
    return socketAnswers(path, true) || socketAnswers(path, false);
}

// The socket libwayland connects to: WAYLAND_DISPLAY (wayland-0 when unset), as a path or a name
// in XDG_RUNTIME_DIR.
bool waylandCompositorAnswers() {
    if (!environment("WAYLAND_SOCKET").empty()) {
        return true; // a connection handed down by the compositor itself
    }
    std::string path(environment("WAYLAND_DISPLAY"));
    if (path.empty()) {
        path = "wayland-0";
    }
    if (path.front() != '/') {
        const std::string_view runtimeDir = environment("XDG_RUNTIME_DIR");
        if (runtimeDir.empty()) {
            return false;
        }
        path = std::string(runtimeDir) + '/' + path;
    }
    return socketAnswers(path, false);
}

std::string shown(const char* name) {
    const std::string_view value = environment(name);
    return value.empty() ? std::string(name) + " unset"
                         : std::string(name) + "=\"" + std::string(value) + '"';
}

} // namespace

bool windowSystemReachable() {
    if (!onlyDisplayPlatforms() || waylandCompositorAnswers() || xServerAnswers()) {
        return true;
    }
    std::fprintf(stderr,
                 "orvik: no X server (%s) and no Wayland compositor (%s) to open the window on; "
                 "set DISPLAY or WAYLAND_DISPLAY to one that runs\n",
                 shown("DISPLAY").c_str(), shown("WAYLAND_DISPLAY").c_str());
    return false;
}

} // namespace orvik
