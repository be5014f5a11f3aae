#include "TaskBar.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace orvik {

namespace {

constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : kNoAtom;
}

// The X11 connection and the atoms of the skip-task-bar state; no connection where there is no
// X11 or the server knows neither atom.
struct SkipTaskBar {
    xcb_connection_t* connection = nullptr;
    xcb_atom_t state = kNoAtom;
    xcb_atom_t skipTaskBar = kNoAtom;
};

SkipTaskBar skipTaskBarAtoms() {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        return {};
    }
    const xcb_atom_t state = internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskBar = internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (state == kNoAtom || skipTaskBar == kNoAtom) {
        return {};
    }
    return {connection, state, skipTaskBar};
}

} // namespace

void keepOffTaskBar(QWindow* window) {
    const SkipTaskBar atoms = skipTaskBarAtoms();
    if (atoms.connection == nullptr) {
        return;
    }
    // A window not yet mapped states its own _NET_WM_STATE; when Qt maps it, Qt adds its own
    // states to the ones it finds there.
    xcb_change_property(atoms.connection, XCB_PROP_MODE_APPEND,
                        static_cast<xcb_window_t>(window->winId()), atoms.state, XCB_ATOM_ATOM, 32,
                        1, &atoms.skipTaskBar);
    xcb_flush(atoms.connection);
}

// A mapped window's state is the window manager's: it is asked to change it by a client message
// to the root window (the EWMH's _NET_WM_STATE request, 0 for "remove", 1 for "from an
// application").
void showOnTaskBar(QWindow* window) {
    const SkipTaskBar atoms = skipTaskBarAtoms();
    if (atoms.connection == nullptr) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = atoms.state;
    message.data.data32[0] = 0;
    message.data.data32[1] = atoms.skipTaskBar;
    message.data.data32[3] = 1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(atoms.connection)).data;
    xcb_send_event(atoms.connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(atoms.connection);
}

} // namespace orvik
