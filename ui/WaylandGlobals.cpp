/*
 * Looks up an interface name among the globals the Wayland compositor announces. compositorOffers
 * borrows Qt's display connection and makes a registry on a separate queue; one roundtrip there
 * runs onGlobal for the announcements, which note a match in a Search on the caller's stack.
 */
#include "WaylandGlobals.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstdint>
#include <cstring>

namespace orvik {

namespace {

struct Search {
    const char* interfaceName;
    bool found = false;
};

void onGlobal(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
              uint32_t /*version*/) {
    auto* search = static_cast<Search*>(data);
    // Keeps an earlier match, which a later global of another name would otherwise clear.
    search->found = search->found || std::strcmp(interface, search->interfaceName) == 0;
}

// Does nothing but must exist, as libwayland aborts on an event whose listener entry is null.
void onGlobalRemoved(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

constexpr wl_registry_listener kListener{onGlobal, onGlobalRemoved};

} // namespace

bool compositorOffers(const char* interfaceName) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return false;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display =
        native == nullptr
            ? nullptr
            : static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    if (display == nullptr) {
        return false;
    }
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    // The registry inherits the wrapper's queue at creation, so none of its events can land on
    // Qt's queue, and Qt's display keeps its own.
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    Search search{interfaceName};
    wl_registry_add_listener(registry, &kListener, &search);
    wl_display_roundtrip_queue(display, queue);
    // The registry goes before its queue, and before `search`, which its listener points to,
    // leaves scope. The display stays Qt's.
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapper);
    wl_event_queue_destroy(queue);
    return search.found;
}

} // namespace orvik
