/*
 * Serves the item's object on the session bus; sd-bus calls the getters in item_vtable whenever a
 * panel reads a property. Each getter builds its answer on the spot from the shared pictures and
 * time_text, so nothing is kept here between reads. serve_item needs session_bus to be connected
 * already. announce only emits empty signals, and a panel that cares reads the new values back
 * through the same getters. Only Title, IconPixmap and ToolTip are not flagged constant, and these
 * are the ones the three signals cover.
 */
#include "item.h"

#include "bus.h"
#include "clock_options.h"
#include "menu.h"
#include "program.h"

#include <cstring>

namespace {

// Only the tool tip's title is this fixed text; its body is the time.
constexpr const char TOOL_TIP_TITLE[] = "Quadrantine";

bool is(const char *word, const char *text) { return std::strcmp(word, text) == 0; }

// Category, Id, Status, Title, and IconName and AttentionIconName, which
// are empty.
int text_property(sd_bus *, const char *, const char *, const char *property,
                  sd_bus_message *reply, void *, sd_bus_error *) {
    // IconName and AttentionIconName pass every test below and so keep this empty string.
    const char *value = "";
    // Id takes clock_name when one was given, else program_name. Title is time_text as it is at
    // the moment of the read.
    if (is(property, "Category"))
        value = "ApplicationStatus";
    else if (is(property, "Id"))
        value = clock_name != nullptr ? clock_name : program_name;
    else if (is(property, "Status"))
        value = "Active";
    else if (is(property, "Title"))
        value = time_text.c_str();
    // A negative result goes back to sd-bus, which answers the Get with an error.
    return sd_bus_message_append(reply, "s", value);
}

// The pictures as a(iiay): width, height, pixels.
int append_pictures(sd_bus_message *reply) {
    // Each TrayPicture becomes one square entry, its size given as both width and height. r
    // carries the first failure past the remaining steps, and the outer array is closed only if
    // every step went well.
    int r = sd_bus_message_open_container(reply, 'a', "(iiay)");
    for (const TrayPicture &picture : pictures) {
        if (r >= 0)
            r = sd_bus_message_open_container(reply, 'r', "iiay");
        if (r >= 0)
            r = sd_bus_message_append(reply, "ii", picture.size, picture.size);
        // bytes is sent as it is, so it must already be laid out as the panel is to read it;
        // nothing is converted here.
        if (r >= 0)
            r = sd_bus_message_append_array(reply, 'y', picture.bytes.data(),
                                            picture.bytes.size());
        if (r >= 0)
            r = sd_bus_message_close_container(reply);
    }
    return r < 0 ? r : sd_bus_message_close_container(reply);
}

int icon_pixmap(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *,
                sd_bus_error *) {
    // Built again from pictures on every read, so a read after NewIcon gets the latest drawing.
    return append_pictures(reply);
}

// The clock never asks for attention, but panels read these anyway.
int no_pictures(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *,
                sd_bus_error *) {
    // The 0 is the element count, which gives an empty a(iiay).
    return sd_bus_message_append(reply, "a(iiay)", 0);
}

// (sa(iiay)ss): no icon of its own, the title, the time.
int tool_tip(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *,
             sd_bus_error *) {
    // The one append fills the whole struct: an empty icon name and a zero count give no tool-tip
    // picture.
    int r = sd_bus_message_open_container(reply, 'r', "sa(iiay)ss");
    if (r >= 0)
        r = sd_bus_message_append(reply, "sa(iiay)ss", "", 0, TOOL_TIP_TITLE, time_text.c_str());
    return r < 0 ? r : sd_bus_message_close_container(reply);
}

int not_a_menu(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *,
               sd_bus_error *) {
    // 0 is false: the item does not say it is only a menu, and its menu is the object at Menu.
    return sd_bus_message_append(reply, "b", 0);
}

int menu_path(sd_bus *, const char *, const char *, const char *, sd_bus_message *reply, void *,
              sd_bus_error *) {
    // MENU_PATH is the path that serve_menu puts the dbusmenu object on.
    return sd_bus_message_append(reply, "o", MENU_PATH);
}

// Activate, SecondaryActivate, ContextMenu and Scroll: a clock has nothing
// to do for a click or a turn of the wheel.
int nothing_to_do(sd_bus_message *call, void *, sd_bus_error *) {
    // An empty method return, so a caller that waits for an answer is not left to time out.
    return sd_bus_reply_method_return(call, "");
}

// The method arguments (a position, or a wheel delta and an orientation) are declared only so that
// calls match; nothing reads them.
const sd_bus_vtable item_vtable[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_PROPERTY("Category", "s", text_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Id", "s", text_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Status", "s", text_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Title", "s", text_property, 0, 0),
    SD_BUS_PROPERTY("IconName", "s", text_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("IconPixmap", "a(iiay)", icon_pixmap, 0, 0),
    SD_BUS_PROPERTY("AttentionIconName", "s", text_property, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("AttentionIconPixmap", "a(iiay)", no_pictures, 0,
                    SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("ToolTip", "(sa(iiay)ss)", tool_tip, 0, 0),
    SD_BUS_PROPERTY("ItemIsMenu", "b", not_a_menu, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_PROPERTY("Menu", "o", menu_path, 0, SD_BUS_VTABLE_PROPERTY_CONST),
    SD_BUS_METHOD("Activate", "ii", "", nothing_to_do, 0),
    SD_BUS_METHOD("SecondaryActivate", "ii", "", nothing_to_do, 0),
    SD_BUS_METHOD("ContextMenu", "ii", "", nothing_to_do, 0),
    SD_BUS_METHOD("Scroll", "is", "", nothing_to_do, 0),
    SD_BUS_SIGNAL("NewTitle", "", 0),
    SD_BUS_SIGNAL("NewIcon", "", 0),
    SD_BUS_SIGNAL("NewToolTip", "", 0),
    SD_BUS_VTABLE_END,
};

void emit(const char *member) {
    // A null signature sends the signal with no body, as item_vtable declares it.
    const int r = sd_bus_emit_signal(session_bus, ITEM_PATH, ITEM_INTERFACE, member, nullptr);
    if (r < 0)
        bus_lost(r);
}

}  // namespace

void serve_item() {
    // A null slot ties the object to the connection, so it stays until the bus is closed.
    const int r =
        sd_bus_add_object_vtable(session_bus, nullptr, ITEM_PATH, ITEM_INTERFACE, item_vtable,
                                 nullptr);
    if (r < 0)
        fatal_error("Cannot serve %s on the session bus: %s", ITEM_PATH, std::strerror(-r));
}

void announce(const PictureChanges &changes) {
    // draw_pictures fills changes; with neither flag set no signal goes out, so a tick that
    // changes nothing costs the panel nothing.
    if (changes.icon)
        emit("NewIcon");
    // Title and ToolTip both show time_text, so one text change needs both signals.
    if (changes.text) {
        emit("NewTitle");
        emit("NewToolTip");
    }
}
