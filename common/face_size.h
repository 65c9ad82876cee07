// The size of a face: what a clock shows when nothing else is asked for,
// and the smallest the library lays out with a border.
#pragma once

#include "quadface.h"

// The width and height of a clock that is given no size.
constexpr int DEFAULT_FACE_SIZE = 80;

// The smallest width and height of a face with a border of face_border
// pixels (negative: the library chooses it from the size).
constexpr int smallest_face_size(int face_border) {
    return face_border > 0 ? 2 * face_border + FACE_MIN_SIZE : FACE_MIN_SIZE;
}

// size, or the smallest face's size when it is smaller: a window made too
// small still gets a face, of which it shows a part.
constexpr int at_least_smallest_face(int size, int face_border) {
    return size < smallest_face_size(face_border) ? smallest_face_size(face_border) : size;
}
