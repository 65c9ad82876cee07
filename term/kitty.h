// Pixels by kitty's graphics protocol: the whole picture as an image of
// its own id at the cursor, then only the changed boxes, written over the
// image's pixels where it stands.  Pixels travel as PNG files of the
// picture's few colours, the fewest bytes of the forms the protocol takes
// without compression of its own.
#pragma once

#include "boxes.h"

#include <cstdint>
#include <string>

// Appends the box of a picture of 0xRRGGBB pixels whose rows are stride
// apart, in the colours of palette (five, as the pens have them), as image
// id, replacing any image of that id, shown with its top left at the
// cursor, which stays where it is.  The terminal answers nothing.
void append_kitty_image(std::string &out, const std::uint32_t *pixels, int stride,
                        const Box &box, int id, const std::uint32_t palette[5]);

// Appends box of the picture as new pixels of image id, over the same box
// of its first frame (the image starts at 0, 0 of the picture): one edit
// for the box, or for each of its parts where it is too large for one
// command.
void append_kitty_edit(std::string &out, const std::uint32_t *pixels, int stride,
                       const Box &box, int id, const std::uint32_t palette[5]);

// Appends what deletes image id with its placements.
void append_kitty_delete(std::string &out, int id);

// The query that a terminal with the protocol answers with "\e_Gi=id;OK\e\\".
void append_kitty_query(std::string &out, int id);

// Appends data as base64, with padding.
void append_base64(std::string &out, const unsigned char *data, std::size_t size);
