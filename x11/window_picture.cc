#include "window_picture.h"

#include "clock_options.h"
#include "connection.h"
#include "colours.h"
#include "face_fills.h"
#include "face_size.h"
#include "icon.h"
#include "paint.h"
#include "program.h"
#include "ticks.h"

#include <X11/Xlib.h>

#include <vector>

namespace {

Window main_window;
Window icon_window;

// The size of the drawing, never below the smallest face.
int width;
int height;
bool new_pixmap_due = true;

Pixmap pixmap = None;
GC pixmap_gc;  // fills in the pixmap; its foreground is the current pen
GC window_gc;  // copies into the windows, without exposure events

// What the pixmap holds; an empty list for a new pixmap, so that the next
// update draws everything.
FaceFills shown;
std::vector<Box> changed;

void free_pixmap() {
    if (pixmap == None)
        return;
    XFreePixmap(x_display, pixmap);
    XFreeGC(x_display, pixmap_gc);
    pixmap = None;
}

void new_pixmap() {
    free_pixmap();
    pixmap = XCreatePixmap(x_display, main_window, width, height, clock_depth);
    if (pixmap == None)
        fatal_error("Creating bitmap");
    pixmap_gc = XCreateGC(x_display, pixmap, 0, nullptr);
    shown.count = 0;
}

}  // namespace

void start_window_picture(Window main, Window icon, int new_width, int new_height) {
    main_window = main;
    icon_window = icon;
    window_gc = quiet_copy_gc(main_window);
    resize_window_picture(new_width, new_height);
}

void resize_window_picture(int new_width, int new_height) {
    width = at_least_smallest_face(new_width, border);
    height = at_least_smallest_face(new_height, border);
    new_pixmap_due = true;
}

bool update_window_picture() {
    const bool whole = new_pixmap_due;
    if (new_pixmap_due)
        new_pixmap();
    new_pixmap_due = false;

    int hour;
    int minute;
    int second;
    read_local_time(hour, minute, second);
    FaceFills face;
    record_face(face, hour, minute, second, width, height, border, 0, 0);
    changed_boxes(shown, face, changed, pen_keys());
    const FaceFills *faces[] = {&face};
    paint_boxes(pixmap, pixmap_gc, faces, 1, changed);
    copy_boxes(pixmap, window_gc, icon_window, changed, main_window);
    shown = face;
    update_icons(hour, minute, second);
    return whole;
}

void show_whole_picture() {
    if (shown.count == 0)
        return;
    copy_boxes(pixmap, window_gc, icon_window, {Box{0, 0, width, height}}, main_window);
}

void free_window_picture() {
    free_pixmap();
    XFreeGC(x_display, window_gc);
}
