#include "window.h"

#include "clock_options.h"
#include "colours.h"
#include "connection.h"
#include "face_size.h"
#include "icon.h"
#include "memory.h"
#include "options.h"
#include "program.h"
#include "ticks.h"
#include "time_text.h"
#include "utf8.h"
#include "window_picture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

Window main_window;
Window icon_window;

// The size both windows are created with, after the limits; the drawing
// may be larger when the screen is smaller than the minimum size.
int window_width;
int window_height;

Atom wm_delete_window;

// Limits a size to the minimum, then to the screen: the screen wins.
long long limit_size(long long size, int screen_size) {
    if (size < smallest_face_size(border))
        size = smallest_face_size(border);
    if (size > screen_size)
        size = screen_size;
    return size;
}

// Moves a window back onto the screen along one axis.
long long limit_position(long long position, long long size, int screen_size) {
    if (position < 0)
        position = 0;
    if (position + size > screen_size)
        position = screen_size - size;
    return position;
}

void set_text_property(Atom property, Atom type, const char *text, std::size_t length) {
    XChangeProperty(x_display, main_window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(text), static_cast<int>(length));
}

Atom net_wm_name;
Atom net_wm_icon_name;
Atom utf8_string;

// The minute the title shows with -title-time, as minutes since midnight;
// -1 before the first.
int title_minute = -1;

// WM_NAME or WM_ICON_NAME hold the text as STRING when it
// is Latin-1 and as COMPOUND_TEXT otherwise, which is what Xlib's
// conversion from UTF-8 gives; it reads UTF-8 only in a UTF-8 locale,
// which the program takes for this call alone.
void set_old_name(const char *utf8, bool of_icon) {
    char *saved = copy_string(std::setlocale(LC_CTYPE, nullptr));
    const bool utf8_locale = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    char *list[] = {const_cast<char *>(utf8)};
    XTextProperty property;
    const int status =
        Xutf8TextListToTextProperty(x_display, list, 1, XStdICCTextStyle, &property);
    if (utf8_locale)
        std::setlocale(LC_CTYPE, saved);
    std::free(saved);
    if (status < 0) {
        // No conversion at all: the text as it is.
        if (of_icon)
            XSetIconName(x_display, main_window, utf8);
        else
            XStoreName(x_display, main_window, utf8);
        return;
    }
    if (of_icon)
        XSetWMIconName(x_display, main_window, &property);
    else
        XSetWMName(x_display, main_window, &property);
    XFree(property.value);
}

// The window's title, or the name of its icon, in the old form and as
// UTF-8.
void set_name(const char *text, bool of_icon) {
    std::size_t length = 0;
    char *utf8 = utf8_copy(text, &length);
    set_old_name(utf8, of_icon);
    set_text_property(of_icon ? net_wm_icon_name : net_wm_name, utf8_string, utf8, length);
    std::free(utf8);
}

const char *title_text() { return window_title != nullptr ? window_title : program_name; }

// How to start the clock again and where it runs, for docks, session
// managers and the tools that match windows to processes: the command line
// as given, the host's name and the process id.
void set_client_properties(Atom net_wm_pid) {
    std::size_t length = 0;
    for (int i = 0; i < command_count; i++)
        length += std::strlen(command_words[i]) + 1;
    // Every word ends with a NUL, the last one too.
    char *command = static_cast<char *>(xmalloc(length + 1));
    std::size_t at = 0;
    for (int i = 0; i < command_count; i++) {
        const std::size_t size = std::strlen(command_words[i]) + 1;
        std::memcpy(command + at, command_words[i], size);
        at += size;
    }
    set_text_property(XA_WM_COMMAND, XA_STRING, command, length);
    std::free(command);

    utsname host;
    if (uname(&host) == 0)
        set_text_property(XA_WM_CLIENT_MACHINE, XA_STRING, host.nodename,
                          std::strlen(host.nodename));

    const long pid = getpid();
    XChangeProperty(x_display, main_window, net_wm_pid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
}

// Both windows, at the size and place the geometry asks for, within the
// screen.
void create_windows() {
    const int screen_width = DisplayWidth(x_display, screen_number);
    const int screen_height = DisplayHeight(x_display, screen_number);
    int x = (screen_width - DEFAULT_FACE_SIZE) / 2;
    int y = (screen_height - DEFAULT_FACE_SIZE) / 2;
    unsigned int parsed_width = DEFAULT_FACE_SIZE;
    unsigned int parsed_height = DEFAULT_FACE_SIZE;
    long long left = x;
    long long top = y;
    if (geometry != nullptr) {
        const int mask = XParseGeometry(geometry, &x, &y, &parsed_width, &parsed_height);
        left = x;
        top = y;
        if (mask & XNegative)
            left += screen_width - static_cast<long long>(parsed_width);
        if (mask & YNegative)
            top += screen_height - static_cast<long long>(parsed_height);
    }
    const long long size_x = limit_size(parsed_width, screen_width);
    const long long size_y = limit_size(parsed_height, screen_height);
    left = limit_position(left, size_x, screen_width);
    top = limit_position(top, size_y, screen_height);

    window_width = static_cast<int>(size_x);
    window_height = static_cast<int>(size_y);

    XSetWindowAttributes attributes;
    std::memset(&attributes, 0, sizeof attributes);
    attributes.background_pixel = white_pixel;
    attributes.border_pixel = black_pixel;
    attributes.event_mask = ExposureMask | StructureNotifyMask;
    unsigned long mask = CWBackPixel | CWBorderPixel | CWEventMask;
    if (clock_colormap != DefaultColormap(x_display, screen_number)) {
        // A visual other than the screen's: the windows take its depth and
        // colormap, so that the pixmap can be copied into them.
        attributes.colormap = clock_colormap;
        mask |= CWColormap;
    }
    main_window = XCreateWindow(x_display, root_window, static_cast<int>(left),
                                static_cast<int>(top), window_width, window_height, 0, clock_depth,
                                InputOutput, clock_visual, mask, &attributes);
    icon_window = XCreateWindow(x_display, main_window, static_cast<int>(left),
                                static_cast<int>(top), window_width, window_height, 0, clock_depth,
                                InputOutput, clock_visual, mask, &attributes);
}

// The window manager's limits and the size and place asked for: as typed
// in the geometry, with no limit applied to its offsets.
void set_size_hints() {
    XSizeHints hints;
    std::memset(&hints, 0, sizeof hints);
    hints.flags = USSize | PMinSize | PMaxSize | PBaseSize;
    if (geometry != nullptr) {
        // Given as typed: negative offsets stay as they are, and no limit
        // applies.
        unsigned int ignored_width = 0;
        unsigned int ignored_height = 0;
        const int mask =
            XParseGeometry(geometry, &hints.x, &hints.y, &ignored_width, &ignored_height);
        if ((mask & XValue) && (mask & YValue))
            hints.flags |= USPosition;
    }
    hints.width = window_width;
    hints.height = window_height;
    hints.min_width = smallest_face_size(border);
    hints.min_height = smallest_face_size(border);
    hints.max_width = DisplayWidth(x_display, screen_number);
    hints.max_height = DisplayHeight(x_display, screen_number);
    hints.base_width = window_width;
    hints.base_height = window_height;
    XSetWMNormalHints(x_display, main_window, &hints);
}

// Normal, or withdrawn with the icon window for a dock.
void set_wm_hints() {
    XWMHints hints;
    std::memset(&hints, 0, sizeof hints);
    hints.input = False;
    if (withdrawn) {
        hints.flags = StateHint | IconWindowHint | IconPositionHint | WindowGroupHint;
        hints.initial_state = WithdrawnState;
        hints.icon_window = icon_window;
        hints.icon_x = 0;
        hints.icon_y = 0;
        hints.window_group = main_window;
    } else {
        hints.flags = InputHint | StateHint;
        hints.initial_state = NormalState;
    }
    XSetWMHints(x_display, main_window, &hints);
}

// The instance name (-name, else the program's) and the class: the
// program's name with a capital.
void set_class_hint() {
    char *class_name = copy_string(program_name);
    class_name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(class_name[0])));
    XClassHint hint;
    hint.res_name = const_cast<char *>(clock_name != nullptr ? clock_name : program_name);
    hint.res_class = class_name;
    XSetClassHint(x_display, main_window, &hint);
    std::free(class_name);
}

}  // namespace

void init_window() {
    choose_window_visual();
    create_windows();
    start_window_picture(main_window, icon_window, window_width, window_height);

    wm_delete_window = XInternAtom(x_display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(x_display, main_window, &wm_delete_window, 1);
    set_size_hints();
    set_wm_hints();
    set_class_hint();

    // One round trip for the atoms the names and the process need.
    char *atom_names[] = {const_cast<char *>("_NET_WM_NAME"),
                          const_cast<char *>("_NET_WM_ICON_NAME"),
                          const_cast<char *>("UTF8_STRING"), const_cast<char *>("_NET_WM_PID")};
    Atom atoms[4];
    XInternAtoms(x_display, atom_names, 4, False, atoms);
    net_wm_name = atoms[0];
    net_wm_icon_name = atoms[1];
    utf8_string = atoms[2];
    if (title_time)
        keep_time_in_title();
    else
        set_name(title_text(), false);
    set_name(title_text(), true);
    set_client_properties(atoms[3]);

    // The colours come before the mapping, for the taskbar icons, which a
    // window manager reads with the rest when it maps the window.
    choose_pen_pixels();
    init_icons(main_window);
    int hour;
    int minute;
    int second;
    read_local_time(hour, minute, second);
    update_icons(hour, minute, second);
    XMapWindow(x_display, main_window);
}

bool is_close_request(const XEvent &event) {
    return event.type == ClientMessage &&
           static_cast<Atom>(event.xclient.data.l[0]) == wm_delete_window;
}

void keep_time_in_title() {
    if (!title_time)
        return;
    int hour;
    int minute;
    int second;
    read_local_time(hour, minute, second);
    if (hour * 60 + minute == title_minute)
        return;
    title_minute = hour * 60 + minute;
    std::string text = title_text();
    text += ' ';
    text += time_as_text(hour, minute);
    set_name(text.c_str(), false);
}
