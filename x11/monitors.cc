/*
 * Finds the monitors of the screen for the root background. watch_monitors asks the server once
 * whether RandR is there and in which version, and selects its change notices. monitors_event
 * picks those notices out of the event stream. read_monitors rebuilds the list from RandR's
 * monitors, else Xinerama's screens, else the whole root. The flags that watch_monitors sets steer
 * both other calls, so it must run first: before it, monitors_event returns false and
 * read_monitors skips RandR.
 */
#include "monitors.h"

#include "connection.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

namespace {

bool have_randr = false;
bool have_monitors = false;  // RandR 1.5 or later
// RandR's event types are offsets from this base; it stays 0 until watch_monitors finds the
// extension.
int randr_event_base = 0;

// Asked of the server first: the extension libraries keep a record for
// the display even when the server lacks the extension, and never free
// it.
bool server_has(const char *extension) {
    int opcode = 0;
    int event_base = 0;
    int error_base = 0;
    return XQueryExtension(x_display, extension, &opcode, &event_base, &error_base) != 0;
}

// An empty box is dropped, and so is one equal to a box already listed, so mirrored outputs count
// once; otherwise boxes keep the order in which they arrive.
void add_monitor(std::vector<Box> &monitors, Box box) {
    if (box.width <= 0 || box.height <= 0)
        return;
    for (const Box &known : monitors)
        if (same_box(known, box))
            return;
    monitors.push_back(box);
}

}  // namespace

void watch_monitors() {
    int error_base = 0;
    int major = 0;
    int minor = 0;
    have_randr = server_has("RANDR") &&
                 XRRQueryExtension(x_display, &randr_event_base, &error_base) != 0 &&
                 XRRQueryVersion(x_display, &major, &minor) != 0;
    // The monitor list came with RandR 1.5; an older server still sends change notices, but
    // read_monitors then falls back on Xinerama.
    have_monitors = have_randr && (major > 1 || (major == 1 && minor >= 5));
    if (have_randr)
        XRRSelectInput(x_display, root_window,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask |
                           RROutputChangeNotifyMask);
}

bool monitors_event(XEvent &event) {
    if (!have_randr)
        return false;
    if (event.type == randr_event_base + RRScreenChangeNotify) {
        // Lets Xlib take in the new screen size before the caller reads the monitors again.
        XRRUpdateConfiguration(&event);
        return true;
    }
    return event.type == randr_event_base + RRNotify;
}

void read_monitors(int root_width, int root_height, std::vector<Box> &monitors) {
    monitors.clear();
    if (have_monitors) {
        int count = 0;
        // True asks for the active monitors only.
        XRRMonitorInfo *found = XRRGetMonitors(x_display, root_window, True, &count);
        for (int i = 0; i < count; i++)
            add_monitor(monitors, Box{found[i].x, found[i].y, found[i].width, found[i].height});
        if (found != nullptr)
            XRRFreeMonitors(found);
    }
    int event_base = 0;
    int error_base = 0;
    // Xinerama is asked only when RandR gave no usable monitor.
    if (monitors.empty() && server_has("XINERAMA") &&
        XineramaQueryExtension(x_display, &event_base, &error_base) && XineramaIsActive(x_display)) {
        int count = 0;
        XineramaScreenInfo *screens = XineramaQueryScreens(x_display, &count);
        for (int i = 0; i < count; i++)
            add_monitor(monitors, Box{screens[i].x_org, screens[i].y_org, screens[i].width,
                                      screens[i].height});
        if (screens != nullptr)
            XFree(screens);
    }
    if (monitors.empty())
        monitors.push_back(Box{0, 0, root_width, root_height});
}
