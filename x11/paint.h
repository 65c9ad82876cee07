// The requests that put a face on the screen: its fills into a pixmap, a
// fill request for each run of fills of one pen, and copies of boxes from
// the pixmap into windows.  The library's two primitives are defined here,
// for the recorder of fills (face_fills.h).
#pragma once

#include "face_fills.h"

#include <X11/Xlib.h>

#include <vector>

// Paints the fills of the faces, in order and each cut to the boxes, into
// the pixmap with gc, in the pens' pixels.
void paint_boxes(Pixmap into, GC gc, const FaceFills *const faces[], int count,
                 const std::vector<Box> &boxes);

// Copies the boxes of the pixmap into to, and then into also unless it is
// None, with gc.
void copy_boxes(Pixmap from, GC gc, Drawable to, const std::vector<Box> &boxes,
                Drawable also = None);

// A GC that copies without asking for GraphicsExpose or NoExpose events:
// copies then cause no events, and a loop that follows events stays idle.
GC quiet_copy_gc(Drawable on);
