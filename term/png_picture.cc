/*
 * Encodes a box of 0xRRGGBB pixels as an indexed-colour PNG held in a string. The palette is built
 * from the five pens, with repeated colours dropped. Each pixel becomes the index of its colour,
 * one byte a pixel, in a row buffer shared by every call. libpng gets callbacks that append its
 * bytes to out, allocate through xmalloc, drop warnings and end the process on an error.
 */
#include "png_picture.h"

#include "memory.h"
#include "program.h"

#include <png.h>
#include <zlib.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int COLOURS = 5;

// Resized to the box's width on every call, so it holds one row of palette indexes.
std::vector<png_byte> line;

void put(png_structp png, png_bytep data, std::size_t size) {
    // The io pointer is the std::string that make_png passes to png_set_write_fn.
    static_cast<std::string *>(png_get_io_ptr(png))->append(reinterpret_cast<char *>(data), size);
}
void no_flush(png_structp) {}
// Ends the process, so libpng never returns control to make_png after an error.
[[noreturn]] void failed(png_structp, png_const_charp message) {
    fatal_error("Cannot make a PNG picture: %s", message);
}
void warned(png_structp, png_const_charp) {}
png_voidp take(png_structp, png_alloc_size_t size) { return xmalloc(size); }
void give_back(png_structp, png_voidp block) { std::free(block); }

}  // namespace

void make_png(std::string &out, const std::uint32_t *pixels, int stride, const Box &box,
              const std::uint32_t palette[5]) {
    // entries[i] is the colour of PNG palette index i, in the order the pens first show it. For
    // pens {white, white, black, red, blue}, count ends at 4: white 0, black 1, red 2, blue 3.
    std::uint32_t entries[COLOURS];
    int count = 0;
    png_color colours[COLOURS];
    for (int pen = 0; pen < COLOURS; pen++) {
        // The top byte of each word is ignored, here and for the pixels.
        const std::uint32_t colour = palette[pen] & 0xffffff;
        bool known = false;
        for (int i = 0; i < count; i++)
            known = known || entries[i] == colour;
        if (known)
            continue;
        colours[count] = png_color{static_cast<png_byte>(colour >> 16),
                                   static_cast<png_byte>(colour >> 8),
                                   static_cast<png_byte>(colour)};
        entries[count++] = colour;
    }

    out.clear();
    png_structp png = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, failed, warned,
                                                nullptr, take, give_back);
    // The info struct is only made when the write struct exists; a null from either is treated as
    // running out of memory.
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr)
        out_of_memory();
    png_set_write_fn(png, &out, put, no_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(box.width),
                 static_cast<png_uint_32>(box.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_set_PLTE(png, info, colours, count);
    // Rows of long runs, most like the row above: the filter "up" and
    // run-length compression make them smallest, and fast.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    line.resize(static_cast<std::size_t>(box.width));
    for (int y = box.y; y < box.y + box.height; y++) {
        // The offset is computed as ptrdiff_t, so y * stride does not overflow int on a large
        // picture.
        const std::uint32_t *row = pixels + static_cast<std::ptrdiff_t>(y) * stride + box.x;
        int last = 0;
        for (int x = 0; x < box.width; x++) {
            const std::uint32_t colour = row[x] & 0xffffff;
            // Within a run of one colour the search is skipped. A colour missing from the palette
            // leaves last at 0, the first entry.
            if (entries[last] != colour) {
                last = 0;
                for (int i = 0; i < count; i++)
                    if (entries[i] == colour)
                        last = i;
            }
            line[static_cast<std::size_t>(x)] = static_cast<png_byte>(last);
        }
        png_write_row(png, line.data());
    }
    // Finishes the file in out, then frees both libpng structs.
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}
