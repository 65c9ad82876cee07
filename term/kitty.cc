/*
 * Encodes boxes of pixels as commands of kitty's graphics protocol. make_png fills the shared
 * buffer file; append_file base64-encodes it into encoded and cuts that into commands, the m key
 * telling whether more follow. A whole picture goes as one image; an edit picks plain RGB or PNG
 * by size and halves any box whose PNG would need more than one chunk.
 */
#include "kitty.h"

#include "png_picture.h"

namespace {

constexpr char DIGITS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The protocol takes at most 4096 bytes of base64 in one command.
constexpr std::size_t CHUNK = 4096;

// Shared by every call and overwritten by each, so a caller reads nothing from them after a nested
// call.
std::string file;
std::string encoded;

void append_number(std::string &out, int number) { out += std::to_string(number); }

// The command with the keys of its first chunk and file's bytes, in
// chunks.
void append_file(std::string &out, const std::string &keys) {
    encoded.clear();
    append_base64(encoded, reinterpret_cast<const unsigned char *>(file.data()), file.size());
    // start == 0 lets an empty payload still make one command with the keys and m=0. For 5000
    // digits: 4096 with the keys and m=1, then 904 with m=0.
    for (std::size_t start = 0; start == 0 || start < encoded.size(); start += CHUNK) {
        const bool more = start + CHUNK < encoded.size();
        out += "\x1b_G";
        if (start == 0) {
            out += keys;
            out += ',';
        }
        out += more ? "m=1;" : "m=0;";
        // append stops at the string's end, so the last chunk may be shorter than CHUNK.
        out.append(encoded, start, CHUNK);
        out += "\x1b\\";
    }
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
    // One leftover byte gives two digits and "==", two give three digits and "=": "fo" becomes
    // "Zm8=".
    if (i < size) {
        const unsigned value = data[i] << 16 | (i + 1 < size ? data[i + 1] << 8 : 0);
        out += DIGITS[value >> 18 & 63];
        out += DIGITS[value >> 12 & 63];
        out += i + 1 < size ? DIGITS[value >> 6 & 63] : '=';
        out += '=';
    }
}

void append_kitty_image(std::string &out, const std::uint32_t *pixels, int stride,
                        const Box &box, int id, const std::uint32_t palette[5]) {
    make_png(file, pixels, stride, box, palette);
    append_file(out, "a=T,f=100,i=" + std::to_string(id) + ",q=2,C=1");
}

void append_kitty_edit(std::string &out, const std::uint32_t *pixels, int stride,
                       const Box &box, int id, const std::uint32_t palette[5]) {
    make_png(file, pixels, stride, box, palette);
    // A small box is fewer bytes as plain RGB than as a PNG file.
    const auto plain = static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height) * 3;
    if (plain <= file.size()) {
        file.clear();
        for (int y = box.y; y < box.y + box.height; y++) {
            const std::uint32_t *row = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = box.x; x < box.x + box.width; x++) {
                file += static_cast<char>(row[x] >> 16 & 0xff);
                file += static_cast<char>(row[x] >> 8 & 0xff);
                file += static_cast<char>(row[x] & 0xff);
            }
        }
        append_file(out, "a=f,r=1,f=24,s=" + std::to_string(box.width) + ",v=" +
                             std::to_string(box.height) + ",i=" + std::to_string(id) +
                             ",q=2,x=" + std::to_string(box.x) + ",y=" + std::to_string(box.y));
        return;
    }
    // kitty loses the image when an edit comes in more than one chunk: a
    // box too large for one is sent in two halves.
    if ((file.size() + 2) / 3 * 4 > CHUNK && box.width * box.height > 1) {
        Box first = box;
        Box second = box;
        // The longer side is halved: 1500 x 90 becomes two 750 x 90 boxes, and an odd width of 5
        // becomes 2 and 3.
        if (box.width >= box.height) {
            first.width = box.width / 2;
            second.x += first.width;
            second.width -= first.width;
        } else {
            first.height = box.height / 2;
            second.y += first.height;
            second.height -= first.height;
        }
        append_kitty_edit(out, pixels, stride, first, id, palette);
        append_kitty_edit(out, pixels, stride, second, id, palette);
        return;
    }
    append_file(out, "a=f,r=1,f=100,i=" + std::to_string(id) + ",q=2,x=" +
                         std::to_string(box.x) + ",y=" + std::to_string(box.y));
}

void append_kitty_delete(std::string &out, int id) {
    out += "\x1b_Ga=d,d=I,q=2,i=";
    append_number(out, id);
    out += "\x1b\\";
}

void append_kitty_query(std::string &out, int id) {
    out += "\x1b_Gi=";
    append_number(out, id);
    // A 1 x 1 picture of 24-bit pixels is three bytes, four base64 digits.
    out += ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
}
