// The image writers: each turns the finished canvas into one image file in
// the format the options ask for, streamed row by row into the stream the
// caller gives it.
#pragma once

#include <cstdio>

// The time the picture shows, for the formats that name it.
struct ShownTime {
    int hour, minute, second;
};

// Writes the picture to out in the format output_format names.  Gives the
// errno of the first write that failed, or 0; the caller flushes and
// closes out.
int write_image(std::FILE *out, const ShownTime &time);
