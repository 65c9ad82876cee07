/* A system tray for the tests of quadrix-x -tray that draws in a visual of
 * depth 32 and names it in _NET_SYSTEM_TRAY_VISUAL: it takes the tray's
 * selection on the default screen, announces itself with MANAGER, and docks
 * every window that asks into its panel at SIZE by SIZE (the first
 * argument, 24 by default), writing the window's id on a line of its own.
 * It runs until it is killed; status 3 when the screen has no such
 * visual. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv) {
    const int size = argc > 1 ? atoi(argv[1]) : 24;
    Display *display = XOpenDisplay(NULL);
    if (display == NULL)
        return 2;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);

    XVisualInfo wanted;
    memset(&wanted, 0, sizeof wanted);
    wanted.screen = screen;
    wanted.depth = 32;
    wanted.class = TrueColor;
    int count = 0;
    XVisualInfo *found = XGetVisualInfo(
        display, VisualScreenMask | VisualDepthMask | VisualClassMask, &wanted, &count);
    if (found == NULL || count == 0) {
        fprintf(stderr, "no TrueColor visual of depth 32\n");
        return 3;
    }
    XSetWindowAttributes attributes;
    memset(&attributes, 0, sizeof attributes);
    attributes.colormap = XCreateColormap(display, root, found[0].visual, AllocNone);
    const Window panel = XCreateWindow(display, root, 0, 0, 200, (unsigned)size, 0, 32,
                                       InputOutput, found[0].visual,
                                       CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    XMapWindow(display, panel);

    char name[32];
    snprintf(name, sizeof name, "_NET_SYSTEM_TRAY_S%d", screen);
    const Atom selection = XInternAtom(display, name, False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    const long visual = (long)found[0].visualid;
    XChangeProperty(display, panel, XInternAtom(display, "_NET_SYSTEM_TRAY_VISUAL", False),
                    XA_VISUALID, 32, PropModeReplace, (const unsigned char *)&visual, 1);
    XSetSelectionOwner(display, selection, panel, CurrentTime);

    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(display, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = (long)selection;
    event.xclient.data.l[2] = (long)panel;
    XSendEvent(display, root, False, StructureNotifyMask, &event);
    XFlush(display);

    for (;;) {
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != opcode ||
            event.xclient.data.l[1] != 0)
            continue;
        const Window icon = (Window)event.xclient.data.l[2];
        XReparentWindow(display, icon, panel, 0, 0);
        XResizeWindow(display, icon, (unsigned)size, (unsigned)size);
        XMapWindow(display, icon);
        XSync(display, False);
        printf("%lu\n", icon);
        fflush(stdout);
    }
}
