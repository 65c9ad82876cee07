#include "tray.h"

#include "clock_options.h"
#include "colours.h"
#include "connection.h"
#include "face_fills.h"
#include "face_size.h"
#include "options.h"
#include "paint.h"
#include "program.h"
#include "stop_signals.h"
#include "ticks.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr long SYSTEM_TRAY_REQUEST_DOCK = 0;
constexpr long XEMBED_VERSION = 0;
constexpr long XEMBED_MAPPED = 1;

// The size the clock asks for before the tray has said how high it is.
constexpr int FIRST_SIZE = 24;

Atom tray_selection;  // _NET_SYSTEM_TRAY_S<screen>
Atom tray_opcode;
Atom tray_visual;
Atom manager;
Atom xembed_info;

Window tray = None;  // the tray's manager window, while there is one
Window icon = None;  // the clock's window, asked to be docked in tray
int icon_width;      // as the tray made it
int icon_height;
int asked_size;  // the square its size hints ask for

// The visual the clock chose for itself, for a tray that names none.
Visual *own_visual;
int own_depth;
Colormap own_colormap;
bool own_in_colour;
unsigned long own_black;
unsigned long own_white;
// A colormap made for the tray's visual; None for the clock's own.
Colormap tray_colormap = None;

// The picture: the face at the window's size in a pixmap, copied into the
// window where it changed.
Pixmap pixmap = None;
GC pixmap_gc;
GC window_gc = nullptr;
int pixmap_width;
int pixmap_height;
FaceFills shown;
std::vector<Box> changed;

XErrorHandler xlib_error_handler;

// The tray and the windows it puts the clock's into may go at any moment;
// a request that names one of them then fails, and the clock waits for
// the news of its end instead.  Any other error ends the process as ever.
int note_error(Display *display, XErrorEvent *error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable)
        return 0;
    return xlib_error_handler(display, error);
}

void free_picture() {
    if (pixmap != None) {
        XFreePixmap(x_display, pixmap);
        XFreeGC(x_display, pixmap_gc);
        pixmap = None;
    }
    if (window_gc != nullptr) {
        XFreeGC(x_display, window_gc);
        window_gc = nullptr;
    }
}

// The tray's visual when it names a TrueColor one (a tray that draws with
// an alpha channel names one of depth 32), else the clock's own; then the
// pens' pixels in it, opaque.
void choose_icon_visual() {
    clock_visual = own_visual;
    clock_depth = own_depth;
    clock_colormap = own_colormap;
    drawing_in_colour = own_in_colour;
    black_pixel = own_black;
    white_pixel = own_white;
    if (tray_colormap != None) {
        XFreeColormap(x_display, tray_colormap);
        tray_colormap = None;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    VisualID named = 0;
    if (XGetWindowProperty(x_display, tray, tray_visual, 0, 1, False, XA_VISUALID, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_VISUALID && format == 32 && count == 1)
            named = static_cast<VisualID>(*reinterpret_cast<unsigned long *>(data));
        XFree(data);
    }
    unsigned long alpha = 0;
    if (named != 0 && named != XVisualIDFromVisual(own_visual)) {
        XVisualInfo wanted;
        std::memset(&wanted, 0, sizeof wanted);
        wanted.visualid = named;
        wanted.screen = screen_number;
        int found_count = 0;
        XVisualInfo *found =
            XGetVisualInfo(x_display, VisualIDMask | VisualScreenMask, &wanted, &found_count);
        if (found != nullptr && found_count > 0 && found[0].c_class == TrueColor) {
            tray_colormap = XCreateColormap(x_display, root_window, found[0].visual, AllocNone);
            const unsigned long colour = found[0].red_mask | found[0].green_mask |
                                         found[0].blue_mask;
            const unsigned long all =
                found[0].depth >= 32 ? 0xffffffffUL : (1UL << found[0].depth) - 1;
            alpha = all & ~colour;
            clock_visual = found[0].visual;
            clock_depth = found[0].depth;
            clock_colormap = tray_colormap;
            drawing_in_colour = true;
            black_pixel = alpha;
            white_pixel = alpha | colour;
        }
        if (found != nullptr)
            XFree(found);
    }
    choose_pen_pixels();
    // A server need not set the bits that no colour mask covers in the
    // pixels it gives; in a visual with alpha they would be transparent.
    for (unsigned long &pixel : pen_pixels)
        pixel |= alpha;
}

// Asks for a square of size pixels: a tray sizes a window by its hints.
void ask_for_size(int size) {
    asked_size = size;
    XSizeHints hints;
    std::memset(&hints, 0, sizeof hints);
    hints.flags = PSize | PMinSize | PBaseSize;
    hints.width = hints.height = size;
    hints.min_width = hints.min_height = size;
    hints.base_width = hints.base_height = size;
    XSetWMNormalHints(x_display, icon, &hints);
}

// The window, never mapped by the clock itself: the tray maps it once it
// has it.
void make_icon(int size) {
    XSetWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.background_pixmap = None;
    attributes.border_pixel = black_pixel;
    attributes.colormap = clock_colormap;
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    icon = XCreateWindow(x_display, root_window, 0, 0, static_cast<unsigned>(size),
                         static_cast<unsigned>(size), 0, clock_depth, InputOutput, clock_visual,
                         CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
    icon_width = icon_height = size;
    const long info[2] = {XEMBED_VERSION, XEMBED_MAPPED};
    XChangeProperty(x_display, icon, xembed_info, xembed_info, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(info), 2);
    ask_for_size(size);
    XClassHint hint;
    hint.res_name = const_cast<char *>(clock_name != nullptr ? clock_name : program_name);
    hint.res_class = const_cast<char *>("Quadrix-x");
    XSetClassHint(x_display, icon, &hint);
    XStoreName(x_display, icon, window_title != nullptr ? window_title : program_name);
    window_gc = quiet_copy_gc(icon);
}

// Takes the window out of the tray, or off the screen where a tray that
// went away left it.
void drop_icon() {
    if (icon == None)
        return;
    free_picture();
    XDestroyWindow(x_display, icon);
    icon = None;
}

// Docks a new window into the tray of the screen, when there is one.
void dock() {
    XGrabServer(x_display);
    tray = XGetSelectionOwner(x_display, tray_selection);
    if (tray != None)
        XSelectInput(x_display, tray, StructureNotifyMask);
    XUngrabServer(x_display);
    if (tray == None)
        return;
    choose_icon_visual();
    // A tray is usually a row of icons as high as itself.
    Window root = None;
    int x = 0;
    int y = 0;
    unsigned int width = 0;
    unsigned int height = 0;
    unsigned int border_width = 0;
    unsigned int depth = 0;
    int size = FIRST_SIZE;
    if (XGetGeometry(x_display, tray, &root, &x, &y, &width, &height, &border_width, &depth) !=
            0 &&
        static_cast<int>(height) >= smallest_face_size(border) && height <= 1024)
        size = static_cast<int>(height);
    make_icon(size);
    XEvent message;
    std::memset(&message, 0, sizeof message);
    message.xclient.type = ClientMessage;
    message.xclient.window = tray;
    message.xclient.message_type = tray_opcode;
    message.xclient.format = 32;
    message.xclient.data.l[0] = CurrentTime;
    message.xclient.data.l[1] = SYSTEM_TRAY_REQUEST_DOCK;
    message.xclient.data.l[2] = static_cast<long>(icon);
    XSendEvent(x_display, tray, False, NoEventMask, &message);
}

// In the tray: a square as high as the place the tray gave it, which a
// tray that sizes its icons by their hints then gives.
void follow_tray(int height) {
    const int size = at_least_smallest_face(height, border);
    if (size != asked_size && size <= 1024)
        ask_for_size(size);
}

// Draws the time at the window's size and copies what changed; a new size
// draws a new pixmap whole.
void update_picture(bool whole) {
    const int width = at_least_smallest_face(icon_width, border);
    const int height = at_least_smallest_face(icon_height, border);
    if (pixmap == None || width != pixmap_width || height != pixmap_height) {
        if (pixmap != None) {
            XFreePixmap(x_display, pixmap);
            XFreeGC(x_display, pixmap_gc);
        }
        pixmap = XCreatePixmap(x_display, icon, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), static_cast<unsigned>(clock_depth));
        pixmap_gc = XCreateGC(x_display, pixmap, 0, nullptr);
        pixmap_width = width;
        pixmap_height = height;
        shown.count = 0;
    }
    int hour = 0;
    int minute = 0;
    int second = 0;
    read_local_time(hour, minute, second);
    FaceFills face;
    record_face(face, hour, minute, second, width, height, border, 0, 0);
    changed_boxes(shown, face, changed, pen_keys());
    const FaceFills *faces[] = {&face};
    paint_boxes(pixmap, pixmap_gc, faces, 1, changed);
    if (whole)
        changed.assign(1, Box{0, 0, width, height});
    copy_boxes(pixmap, window_gc, icon, changed);
    shown = face;
}

// What the tray, the root window and the clock's window said; true when
// the whole picture must be shown again.
bool handle_events() {
    bool exposed = false;
    XEvent event;
    while (XPending(x_display) != 0) {
        XNextEvent(x_display, &event);
        switch (event.type) {
        case ClientMessage:
            // A new tray announces itself to every client.
            if (event.xclient.window == root_window && event.xclient.message_type == manager &&
                static_cast<Atom>(event.xclient.data.l[1]) == tray_selection && icon == None)
                dock();
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == tray && tray != None) {
                tray = None;
                drop_icon();
                dock();
            }
            break;
        case ReparentNotify:
            if (event.xreparent.window != icon)
                break;
            // Given back by a tray that went away, and mapped on the root
            // window: no stray window stays there.
            if (event.xreparent.parent == root_window)
                drop_icon();
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == icon) {
                icon_width = event.xconfigure.width;
                icon_height = event.xconfigure.height;
                follow_tray(icon_height);
            }
            break;
        case Expose:
            if (event.xexpose.window == icon)
                exposed = true;
            break;
        default:
            break;
        }
    }
    return exposed;
}

}  // namespace

int run_tray() {
    const int signals = watch_stop_signals();
    open_display();
    xlib_error_handler = XSetErrorHandler(note_error);
    char selection_name[64];
    std::snprintf(selection_name, sizeof selection_name, "_NET_SYSTEM_TRAY_S%d", screen_number);
    char *atom_names[] = {selection_name, const_cast<char *>("_NET_SYSTEM_TRAY_OPCODE"),
                          const_cast<char *>("_NET_SYSTEM_TRAY_VISUAL"),
                          const_cast<char *>("MANAGER"), const_cast<char *>("_XEMBED_INFO")};
    Atom atoms[5];
    XInternAtoms(x_display, atom_names, 5, False, atoms);
    tray_selection = atoms[0];
    tray_opcode = atoms[1];
    tray_visual = atoms[2];
    manager = atoms[3];
    xembed_info = atoms[4];

    choose_window_visual();
    own_visual = clock_visual;
    own_depth = clock_depth;
    own_colormap = clock_colormap;
    own_in_colour = drawing_in_colour;
    own_black = black_pixel;
    own_white = white_pixel;

    // The root window first: a tray that starts in between is not missed.
    XSelectInput(x_display, root_window, StructureNotifyMask);
    dock();

    bool due = true;
    bool exposed = false;
    for (;;) {
        if (icon != None && (due || exposed || pixmap == None ||
                             at_least_smallest_face(icon_width, border) != pixmap_width ||
                             at_least_smallest_face(icon_height, border) != pixmap_height))
            update_picture(exposed);
        XFlush(x_display);

        bool tick = false;
        const ServerWait woken = wait_for_server(signals, tick);
        if (woken == STOP_SIGNAL)
            break;
        if (woken == TIME_OUT) {
            due = true;
            exposed = false;
            continue;
        }
        due = tick;
        exposed = handle_events();
    }

    drop_icon();
    if (tray_colormap != None)
        XFreeColormap(x_display, tray_colormap);
    XCloseDisplay(x_display);
    close(signals);
    return 0;
}
