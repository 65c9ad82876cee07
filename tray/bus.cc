#include "bus.h"

#include "program.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

sd_bus *session_bus;
std::string item_bus_name;

namespace {

constexpr const char WATCHER[] = "org.kde.StatusNotifierWatcher";

// The registration in flight, released (and so forgotten) when another
// replaces it.
sd_bus_slot *registration;
bool said_waiting;

int registered(sd_bus_message *reply, void *, sd_bus_error *) {
    registration = sd_bus_slot_unref(registration);
    const sd_bus_error *error = sd_bus_message_get_error(reply);
    if (error == nullptr)
        return 0;
    // A watcher that left before it answered: the next one that comes is
    // asked in turn.
    if (sd_bus_error_has_names(error, SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER,
                               SD_BUS_ERROR_NO_REPLY, SD_BUS_ERROR_DISCONNECTED)) {
        if (!said_waiting)
            std::fprintf(stderr, "%s: no panel shows tray icons yet; waiting for one\n",
                         program_name);
        said_waiting = true;
        return 0;
    }
    std::fprintf(stderr, "%s: the panel did not take the clock: %s\n", program_name,
                 error->message != nullptr ? error->message : error->name);
    return 0;
}

void ask_watcher() {
    registration = sd_bus_slot_unref(registration);
    const int r = sd_bus_call_method_async(
        session_bus, &registration, WATCHER, "/StatusNotifierWatcher", WATCHER,
        "RegisterStatusNotifierItem", registered, nullptr, "s", item_bus_name.c_str());
    if (r < 0)
        bus_lost(r);
}

// NameOwnerChanged for the watcher's name: a new owner is a panel that
// came or came back.
int watcher_changed(sd_bus_message *message, void *, sd_bus_error *) {
    const char *name = nullptr;
    const char *old_owner = nullptr;
    const char *new_owner = nullptr;
    if (sd_bus_message_read(message, "sss", &name, &old_owner, &new_owner) < 0)
        return 0;
    if (std::strcmp(name, WATCHER) == 0 && new_owner[0] != '\0')
        ask_watcher();
    return 0;
}

}  // namespace

void bus_lost(int error) {
    fatal_error("The session bus connection was lost: %s", std::strerror(-error));
}

void connect_to_session_bus() {
    int r = sd_bus_open_user(&session_bus);
    if (r == -ENOMEDIUM)
        fatal_error("No session bus: neither DBUS_SESSION_BUS_ADDRESS nor XDG_RUNTIME_DIR is set");
    if (r < 0)
        fatal_error("Cannot connect to the session bus: %s", std::strerror(-r));
    char name[64];
    std::snprintf(name, sizeof name, "org.kde.StatusNotifierItem-%ld-1",
                  static_cast<long>(getpid()));
    item_bus_name = name;
    r = sd_bus_request_name(session_bus, name, 0);
    if (r < 0)
        fatal_error("Cannot own the name %s on the session bus: %s", name, std::strerror(-r));
}

void register_with_watcher() {
    // The watch comes first, so that a watcher that comes while the first
    // question is on its way is not missed.
    // Only the watcher's name, so that other programs coming and going
    // wake nothing.
    const int r = sd_bus_add_match(session_bus, nullptr,
                                   "type='signal',sender='org.freedesktop.DBus',"
                                   "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                                   "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'",
                                   watcher_changed, nullptr);
    if (r < 0)
        bus_lost(r);
    ask_watcher();
}

void process_bus() {
    int r;
    while ((r = sd_bus_process(session_bus, nullptr)) > 0) {
    }
    if (r < 0)
        bus_lost(r);
    if (sd_bus_is_open(session_bus) <= 0)
        fatal_error("The session bus went away");
}

void disconnect_from_session_bus() {
    registration = sd_bus_slot_unref(registration);
    sd_bus_release_name(session_bus, item_bus_name.c_str());
    session_bus = sd_bus_flush_close_unref(session_bus);
}
