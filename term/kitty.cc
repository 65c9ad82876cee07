#include "kitty.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The protocol takes at most 4096 bytes of base64 in one command.
constexpr std::size_t CHUNK = 4096;

std::vector<unsigned char> rgb;
std::string encoded;

void append_number(std::string &out, int number) { out += std::to_string(number); }

// The command with the keys of its first chunk, the box's pixels as RGB
// bytes in chunks.
void append_pixels(std::string &out, const std::uint32_t *pixels, int stride, const Box &box,
                   const std::string &keys) {
    rgb.clear();
    for (int y = box.y; y < box.y + box.height; y++) {
        const std::uint32_t *row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = box.x; x < box.x + box.width; x++) {
            rgb.push_back(static_cast<unsigned char>(row[x] >> 16));
            rgb.push_back(static_cast<unsigned char>(row[x] >> 8));
            rgb.push_back(static_cast<unsigned char>(row[x]));
        }
    }
    encoded.clear();
    append_base64(encoded, rgb.data(), rgb.size());
    for (std::size_t start = 0; start == 0 || start < encoded.size(); start += CHUNK) {
        const bool more = start + CHUNK < encoded.size();
        out += "\x1b_G";
        if (start == 0) {
            out += keys;
            out += ',';
        }
        out += more ? "m=1;" : "m=0;";
        out.append(encoded, start, CHUNK);
        out += "\x1b\\";
    }
}

std::string size_keys(const Box &box, int id) {
    return "f=24,s=" + std::to_string(box.width) + ",v=" + std::to_string(box.height) +
           ",i=" + std::to_string(id) + ",q=2";
}

}  // namespace

void append_base64(std::string &out, const unsigned char *data, std::size_t size) {
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned value = data[i] << 16 | data[i + 1] << 8 | data[i + 2];
        out += DIGITS[value >> 18 & 63];
        out += DIGITS[value >> 12 & 63];
        out += DIGITS[value >> 6 & 63];
        out += DIGITS[value & 63];
    }
    if (i < size) {
        const unsigned value = data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0);
        out += DIGITS[value >> 18 & 63];
        out += DIGITS[value >> 12 & 63];
        out += i + 1 < size ? DIGITS[value >> 6 & 63] : '=';
        out += '=';
    }
}

void append_kitty_image(std::string &out, const std::uint32_t *pixels, int stride,
                        const Box &box, int id) {
    append_pixels(out, pixels, stride, box, "a=T," + size_keys(box, id) + ",C=1");
}

void append_kitty_edit(std::string &out, const std::uint32_t *pixels, int stride,
                       const Box &box, int id) {
    // kitty loses the image when an edit comes in more than one chunk: each
    // edit is a piece of the box small enough for one.
    const int most = static_cast<int>(CHUNK / 4 * 3 / 3);
    const int width = std::min(box.width, most);
    const int height = std::max(1, most / width);
    for (int y = box.y; y < box.y + box.height; y += height)
        for (int x = box.x; x < box.x + box.width; x += width) {
            const Box piece{x, y, std::min(width, box.x + box.width - x),
                            std::min(height, box.y + box.height - y)};
            append_pixels(out, pixels, stride, piece,
                          "a=f,r=1," + size_keys(piece, id) + ",x=" + std::to_string(piece.x) +
                              ",y=" + std::to_string(piece.y));
        }
}

void append_kitty_delete(std::string &out, int id) {
    out += "\x1b_Ga=d,d=I,q=2,i=";
    append_number(out, id);
    out += "\x1b\\";
}

void append_kitty_query(std::string &out, int id) {
    out += "\x1b_Gi=";
    append_number(out, id);
    out += ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
}
