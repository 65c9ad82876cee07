// The session bus: the connection, the item's well-known name, and its
// registration with the panel's watcher, made again whenever a watcher
// comes to the bus.
#pragma once

#include <systemd/sd-bus.h>

#include <string>

extern sd_bus *session_bus;

// org.kde.StatusNotifierItem-PID-1 once the item is on the bus.
extern std::string item_bus_name;

// Connects to the session bus and takes item_bus_name.  No bus ends the
// process with a message that says so.
void connect_to_session_bus();

// Starts following the watcher and asks it to show the item; with no
// watcher yet, says once on standard error that the clock waits for one.
// The answers and the watcher's later comings are handled as the bus's
// messages are processed.
void register_with_watcher();

// Handles every message that has come, and writes what waits to be
// written.  A connection that is gone ends the process with status 1.
void process_bus();

// Ends the process with status 1 and a message, after error (a negative
// errno) from sd-bus.
[[noreturn]] void bus_lost(int error);

// Gives the name back and closes the connection.
void disconnect_from_session_bus();
