#include "paint.h"

#include "colours.h"
#include "connection.h"
#include "quadface.h"

namespace {

std::vector<XRectangle> batch;

void send_batch(Pixmap into, GC gc, int pen) {
    if (batch.empty())
        return;
    XSetForeground(x_display, gc, pen_pixels[pen]);
    XFillRectangles(x_display, into, gc, batch.data(), static_cast<int>(batch.size()));
    batch.clear();
}

}  // namespace

// The library's two primitives: the calls go to the list being recorded.
void face_set_pen(int pen) { note_pen(pen); }
void face_fill(int x0, int y0, int x1, int y1) { note_fill(x0, y0, x1, y1); }

void paint_boxes(Pixmap into, GC gc, const FaceFills *const faces[], int count,
                 const std::vector<Box> &boxes) {
    int pen = -1;
    for (int f = 0; f < count; f++) {
        const FaceFills &face = *faces[f];
        for (int i = 0; i < face.count; i++) {
            const FaceFill &fill = face.fills[i];
            if (fill.pen != pen) {
                if (pen >= 0)
                    send_batch(into, gc, pen);
                pen = fill.pen;
            }
            for (const Box &box : boxes) {
                Box part = fill.box;
                if (!clip_box(part, box))
                    continue;
                batch.push_back(XRectangle{static_cast<short>(part.x), static_cast<short>(part.y),
                                           static_cast<unsigned short>(part.width),
                                           static_cast<unsigned short>(part.height)});
            }
        }
    }
    if (pen >= 0)
        send_batch(into, gc, pen);
}

void copy_boxes(Pixmap from, GC gc, Drawable to, const std::vector<Box> &boxes, Drawable also) {
    // A copy for each box: one copy of their bounds, cut to them by a clip,
    // would take fewer requests, but the server reports the whole of the
    // bounds as painted, and a compositor then repaints all of it.
    for (Drawable target : {to, also})
        if (target != None)
            for (const Box &box : boxes)
                XCopyArea(x_display, from, target, gc, box.x, box.y,
                          static_cast<unsigned>(box.width), static_cast<unsigned>(box.height),
                          box.x, box.y);
}

GC quiet_copy_gc(Drawable on) {
    XGCValues values;
    values.graphics_exposures = False;
    return XCreateGC(x_display, on, GCGraphicsExposures, &values);
}
