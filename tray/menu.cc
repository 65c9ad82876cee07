/*
 * Serves the item's context menu as a dbusmenu object at MENU_PATH: a fixed root holding one
 * child, Quit, described row by row in entries. GetLayout, GetGroupProperties and GetProperty
 * answer from those rows, filtered by the property names the caller asks for. Clicks come in
 * through Event or EventGroup and go to handle_event, which only sets quit_chosen. Nothing here
 * stops the loop itself: run in main.cc reads quit_chosen after process_bus returns and then
 * disconnects. serve_menu needs session_bus to be connected already.
 */
#include "menu.h"

#include "bus.h"
#include "program.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Set only by a click on Quit, and never cleared again.
bool quit_chosen;

namespace {

constexpr const char MENU_INTERFACE[] = "com.canonical.dbusmenu";

// The entries: the root that holds the others, and "Quit".  A property
// each, as the panel reads them.
constexpr int ROOT = 0;
// These ids are the numbers panels send back in Event and GetProperty; known accepts exactly these
// two.
constexpr int QUIT = 1;

// One property of one entry; an entry with several properties would take several rows with the
// same id.
struct MenuEntry {
    int id;
    const char *property;
    const char *value;
};

// ROOT's children-display marks it as holding children; Quit needs only its label.
constexpr MenuEntry entries[] = {
    {ROOT, "children-display", "submenu"},
    {QUIT, "label", "Quit"},
};

// Stays 1: the layout never changes.
constexpr unsigned LAYOUT_REVISION = 1;

bool known(int id) { return id == ROOT || id == QUIT; }

// The names of an "as" argument: the properties asked for; none means all.
int read_names(sd_bus_message *call, std::vector<std::string> &names) {
    // sd_bus_message_read_strv hands over a NULL-terminated array it allocated. Each string is
    // copied into names and freed, and then the array is freed, so nothing of it outlives this
    // call.
    char **read = nullptr;
    const int r = sd_bus_message_read_strv(call, &read);
    if (r < 0)
        return r;
    // The name != nullptr test stops the loop at once if read is null, so nothing is added.
    for (char **name = read; name != nullptr && *name != nullptr; name++) {
        names.emplace_back(*name);
        free(*name);
    }
    free(read);
    return 0;
}

// Example: with names {"label"}, Quit's label is kept and ROOT's children-display is dropped; with
// an empty list, both are kept.
bool wanted(const std::vector<std::string> &names, const char *property) {
    if (names.empty())
        return true;
    for (const std::string &name : names)
        if (name == property)
            return true;
    return false;
}

// The a{sv} of entry id.
int append_properties(sd_bus_message *reply, int id, const std::vector<std::string> &names) {
    // An id with no rows, or with every row filtered out, gives an empty a{sv} rather than an
    // error.
    int r = sd_bus_message_open_container(reply, 'a', "{sv}");
    for (const MenuEntry &entry : entries)
        if (r >= 0 && entry.id == id && wanted(names, entry.property))
            r = sd_bus_message_append(reply, "{sv}", entry.property, "s", entry.value);
    return r < 0 ? r : sd_bus_message_close_container(reply);
}

// The (ia{sv}av) of entry id, its children depth levels down (negative:
// all of them).
int append_layout(sd_bus_message *reply, int id, int depth,
                  const std::vector<std::string> &names) {
    // Writes the id, its properties, then its children as variants. Only ROOT has a child, so the
    // recursion goes one level at most.
    int r = sd_bus_message_open_container(reply, 'r', "ia{sv}av");
    if (r >= 0)
        r = sd_bus_message_append(reply, "i", id);
    if (r >= 0)
        r = append_properties(reply, id, names);
    if (r >= 0)
        r = sd_bus_message_open_container(reply, 'a', "v");
    // A depth of 0 stops before the children, and a negative depth never reaches 0, so it takes
    // them all. Example: GetLayout(0, 1) gives ROOT with Quit inside at depth 0, and GetLayout(0,
    // 0) gives ROOT with an empty child list.
    if (r >= 0 && id == ROOT && depth != 0) {
        r = sd_bus_message_open_container(reply, 'v', "(ia{sv}av)");
        if (r >= 0)
            r = append_layout(reply, QUIT, depth - 1, names);
        if (r >= 0)
            r = sd_bus_message_close_container(reply);
    }
    // The first close ends the av of children, and the second ends the (ia{sv}av) struct.
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    return r < 0 ? r : sd_bus_message_close_container(reply);
}

// Sends reply when everything before went well (r not negative), and
// gives what went wrong.
int send_reply(sd_bus_message *reply, int r) {
    // A null bus makes sd_bus_send use the reply's own bus.
    if (r >= 0)
        r = sd_bus_send(nullptr, reply, nullptr);
    // The reply is released whether it was sent or not; reply is null when making it failed, and
    // sd_bus_message_unref takes null.
    sd_bus_message_unref(reply);
    // A positive result becomes 0, while a negative one goes back to sd-bus as the handler's
    // failure.
    return r < 0 ? r : 0;
}

// The (i id, s text) at the start of a call.
int read_id_and_text(sd_bus_message *call, int &id, const char *&text) {
    // text points into call and stays valid only while the message lives.
    return sd_bus_message_read(call, "is", &id, &text);
}

int no_such_entry(sd_bus_error *error, int id) {
    // sd-bus sends this error back to the caller; the negative return tells it that the call
    // failed.
    return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "No menu entry %d", id);
}

// GetLayout(i parentId, i recursionDepth, as propertyNames)
//   -> (u revision, (ia{sv}av) layout)
int get_layout(sd_bus_message *call, void *, sd_bus_error *error) {
    int parent = 0;
    int depth = 0;
    std::vector<std::string> names;
    int r = sd_bus_message_read(call, "ii", &parent, &depth);
    if (r >= 0)
        r = read_names(call, names);
    if (r < 0)
        return r;
    // Only ROOT and QUIT have layouts, so any other parent gets an error rather than an empty
    // layout.
    if (!known(parent))
        return no_such_entry(error, parent);
    sd_bus_message *reply = nullptr;
    // The reply is built step by step because the nested layout does not fit a single
    // sd_bus_reply_method_return format.
    r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0)
        r = sd_bus_message_append(reply, "u", LAYOUT_REVISION);
    if (r >= 0)
        r = append_layout(reply, parent, depth, names);
    return send_reply(reply, r);
}

// GetGroupProperties(ai ids, as propertyNames) -> a(ia{sv}), the known
// entries among ids.
int get_group_properties(sd_bus_message *call, void *, sd_bus_error *) {
    const void *ids = nullptr;
    std::size_t size = 0;
    std::vector<std::string> names;
    // read_array gives a pointer into the message and a size in bytes, so the ids are copied out
    // into ints. Example: three ids give a size of 12 and three entries in asked.
    int r = sd_bus_message_read_array(call, 'i', &ids, &size);
    std::vector<int> asked(size / sizeof(int));
    if (size > 0)
        std::memcpy(asked.data(), ids, size);
    if (r >= 0)
        r = read_names(call, names);
    if (r < 0)
        return r;
    sd_bus_message *reply = nullptr;
    r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0)
        r = sd_bus_message_open_container(reply, 'a', "(ia{sv})");
    // Unknown ids are left out without an error. Once r is negative, the loop only runs to its
    // end, so the failure is returned.
    for (const int id : asked) {
        if (r < 0 || !known(id))
            continue;
        r = sd_bus_message_open_container(reply, 'r', "ia{sv}");
        if (r >= 0)
            r = sd_bus_message_append(reply, "i", id);
        if (r >= 0)
            r = append_properties(reply, id, names);
        if (r >= 0)
            r = sd_bus_message_close_container(reply);
    }
    if (r >= 0)
        r = sd_bus_message_close_container(reply);
    return send_reply(reply, r);
}

// GetProperty(i id, s name) -> v
int get_property(sd_bus_message *call, void *, sd_bus_error *error) {
    int id = 0;
    const char *name = nullptr;
    const int r = read_id_and_text(call, id, name);
    if (r < 0)
        return r;
    // The lookup needs both the id and the exact property name: ROOT's label, Quit's
    // children-display or an unknown id all find no row and get InvalidArgs.
    for (const MenuEntry &entry : entries)
        if (entry.id == id && std::strcmp(entry.property, name) == 0)
            return sd_bus_reply_method_return(call, "v", "s", entry.value);
    return sd_bus_error_setf(error, SD_BUS_ERROR_INVALID_ARGS, "Menu entry %d has no %s", id,
                             name);
}

// What a click on an entry does: "Quit" ends the loop.
void handle_event(int id, const char *event) {
    // Only a click on Quit has an effect; any other event id, and any event on ROOT, is accepted
    // and ignored.
    if (id == QUIT && std::strcmp(event, "clicked") == 0)
        quit_chosen = true;
}

// Event(i id, s eventId, v data, u timestamp)
int event(sd_bus_message *call, void *, sd_bus_error *error) {
    int id = 0;
    const char *name = nullptr;
    // Only the id and the event id are read; the v data and u timestamp stay unread.
    const int r = read_id_and_text(call, id, name);
    if (r < 0)
        return r;
    if (!known(id))
        return no_such_entry(error, id);
    handle_event(id, name);
    return sd_bus_reply_method_return(call, "");
}

// EventGroup(a(isvu) events) -> ai, the ids that are not known.
int event_group(sd_bus_message *call, void *, sd_bus_error *) {
    // Known ids are handled in the order they come, so a Quit among several events still sets
    // quit_chosen. Unknown ids are gathered for the reply instead of failing the whole call.
    std::vector<int> unknown;
    int r = sd_bus_message_enter_container(call, 'a', "(isvu)");
    while (r >= 0) {
        r = sd_bus_message_enter_container(call, 'r', "isvu");
        // 0 means the array has no more entries, which ends the loop with r at 0 rather than as a
        // failure.
        if (r <= 0)
            break;
        int id = 0;
        const char *name = nullptr;
        r = read_id_and_text(call, id, name);
        if (r >= 0) {
            if (known(id))
                handle_event(id, name);
            else
                unknown.push_back(id);
            // The data and timestamp are skipped so that exit_container finds the end of the
            // struct.
            r = sd_bus_message_skip(call, "vu");
        }
        if (r >= 0)
            r = sd_bus_message_exit_container(call);
    }
    if (r < 0)
        return r;
    sd_bus_message *reply = nullptr;
    r = sd_bus_message_new_method_return(call, &reply);
    if (r >= 0)
        r = sd_bus_message_append_array(reply, 'i', unknown.data(), unknown.size() * sizeof(int));
    return send_reply(reply, r);
}

// AboutToShow(i id) -> b: the menu never changes.
int about_to_show(sd_bus_message *call, void *, sd_bus_error *) {
    // false: nothing has to be fetched again before the menu shows, so the id is not even read.
    return sd_bus_reply_method_return(call, "b", 0);
}

// AboutToShowGroup(ai ids) -> (ai updatesNeeded, ai idErrors)
int about_to_show_group(sd_bus_message *call, void *, sd_bus_error *) {
    const void *ids = nullptr;
    std::size_t size = 0;
    int r = sd_bus_message_read_array(call, 'i', &ids, &size);
    if (r < 0)
        return r;
    std::vector<int> unknown;
    // The same byte-wise copy as in get_group_properties, one int at a time, since the message's
    // data need not be aligned for int.
    for (std::size_t i = 0; i < size / sizeof(int); i++) {
        int id = 0;
        std::memcpy(&id, static_cast<const char *>(ids) + i * sizeof(int), sizeof id);
        if (!known(id))
            unknown.push_back(id);
    }
    sd_bus_message *reply = nullptr;
    r = sd_bus_message_new_method_return(call, &reply);
    // updatesNeeded is always empty because the menu is fixed; idErrors lists the unknown ids.
    if (r >= 0)
        r = sd_bus_message_append(reply, "ai", 0);
    if (r >= 0)
        r = sd_bus_message_append_array(reply, 'i', unknown.data(), unknown.size() * sizeof(int));
    return send_reply(reply, r);
}

int menu_property(sd_bus *, const char *, const char *, const char *property,
                  sd_bus_message *reply, void *, sd_bus_error *) {
    // Version is 3 and TextDirection is ltr. Every other string property, which here means only
    // Status, falls through to normal.
    if (std::strcmp(property, "Version") == 0)
        return sd_bus_message_append(reply, "u", 3u);
    if (std::strcmp(property, "IconThemePath") == 0)
        return sd_bus_message_append(reply, "as", 0);
    return sd_bus_message_append(reply, "s",
                                 std::strcmp(property, "TextDirection") == 0 ? "ltr" : "normal");
}

const sd_bus_vtable menu_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Version", "u", menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("TextDirection", "s", menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconThemePath", "as", menu_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("GetLayout", "iias", "u(ia{sv}av)", get_layout, 0),
    SD_BUS_METHOD("GetGroupProperties", "aias", "a(ia{sv})", get_group_properties, 0),
    SD_BUS_METHOD("GetProperty", "is", "v", get_property, 0),
    SD_BUS_METHOD("Event", "isvu", "", event, 0),
    SD_BUS_METHOD("EventGroup", "a(isvu)", "ai", event_group, 0),
    SD_BUS_METHOD("AboutToShow", "i", "b", about_to_show, 0),
    SD_BUS_METHOD("AboutToShowGroup", "ai", "aiai", about_to_show_group, 0),
    SD_BUS_SIGNAL("ItemsPropertiesUpdated", "a(ia{sv})a(ias)", 0),
    SD_BUS_SIGNAL("LayoutUpdated", "ui", 0),
    SD_BUS_SIGNAL("ItemActivationRequested", "iu", 0),
    SD_BUS_VTABLE_END,
};

}  // namespace

void serve_menu() {
    // A null slot keeps the object for the life of the connection; a failure ends the process.
    const int r = sd_bus_add_object_vtable(session_bus, nullptr, MENU_PATH, MENU_INTERFACE,
                                           menu_vtable, nullptr);
    if (r < 0)
        fatal_error("Cannot serve %s on the session bus: %s", MENU_PATH, std::strerror(-r));
}
