#include "icon.h"

#include "colours.h"
#include "connection.h"
#include "face_icon.h"

#include <X11/Xatom.h>

#include <cstdint>
#include <vector>

namespace {

// The sizes a taskbar and a window switcher pick from; each with the
// border the library chooses for it.
FaceIcon icons[] = {{32, {}, {}}, {48, {}, {}}, {64, {}, {}}};

Window icon_owner = None;
Atom net_wm_icon = None;
std::uint32_t colours[5];  // by pen
// The property: for each icon its width, its height and its pixels, each
// a CARDINAL, which Xlib takes as a long.
std::vector<long> property;

}  // namespace

void init_icons(Window window) {
    icon_owner = window;
    net_wm_icon = XInternAtom(x_display, "_NET_WM_ICON", False);
    pen_rgb(colours);
}

void update_icons(int hour, int minute, int second) {
    if (icon_owner == None)
        return;
    bool changed = false;
    for (FaceIcon &icon : icons)
        changed = draw_face_icon(icon, hour, minute, second, colours) || changed;
    if (!changed)
        return;
    property.clear();
    for (const FaceIcon &icon : icons) {
        property.push_back(icon.size);
        property.push_back(icon.size);
        property.insert(property.end(), icon.pixels.begin(), icon.pixels.end());
    }
    XChangeProperty(x_display, icon_owner, net_wm_icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(property.data()),
                    static_cast<int>(property.size()));
}
