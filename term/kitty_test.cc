// Kitty's commands: the keys, the chunks of at most 4096 bytes, and the
// pixels of the PNG files that their base64 carries, read back by libpng.
#include "kitty.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

namespace {

std::string base64(const std::string &text) {
    std::string out;
    append_base64(out, reinterpret_cast<const unsigned char *>(text.data()), text.size());
    return out;
}

std::vector<unsigned char> unbase64(const std::string &text) {
    const std::string digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<unsigned char> out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=')
            break;
        value = value << 6 | static_cast<unsigned>(digits.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<unsigned char>(value >> bits));
        }
    }
    return out;
}

TEST(TermKitty, Base64) {
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foo"), "Zm9v");
    EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
    EXPECT_EQ(base64("\xff\xfe"), "//4=");
}

// The commands of out: each one's keys and payload.
struct Command {
    std::string keys, payload;
};

std::vector<Command> commands(const std::string &out) {
    std::vector<Command> found;
    std::size_t i = 0;
    while (i < out.size()) {
        EXPECT_EQ(out.compare(i, 3, "\x1b_G"), 0);
        const std::size_t end = out.find("\x1b\\", i);
        const std::string body = out.substr(i + 3, end - i - 3);
        const std::size_t semicolon = body.find(';');
        found.push_back({body.substr(0, semicolon), body.substr(semicolon + 1)});
        i = end + 2;
    }
    return found;
}

// The pixels of a PNG file as 0xRRGGBB, with its size.
std::vector<std::uint32_t> decode_png(const std::vector<unsigned char> &data, int &width,
                                      int &height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, data.data(), data.size()));
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    std::vector<std::uint32_t> pixels(rgb.size() / 3);
    for (std::size_t i = 0; i < pixels.size(); i++)
        pixels[i] = static_cast<std::uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 |
                                               rgb[3 * i + 2]);
    return pixels;
}

// The number after key= in keys, or -1.
int key(const std::string &keys, const std::string &name) {
    const std::size_t at = ("," + keys).find("," + name + "=");
    return at == std::string::npos ? -1 : std::stoi(keys.substr(at + name.size() + 1));
}

constexpr std::uint32_t PALETTE[5] = {0xffffff, 0x102030, 0x000000, 0xff8000, 0x000000};

// A picture in the palette's colours, in runs and bits of noise, so that
// a pixel from the wrong place shows.
std::vector<std::uint32_t> picture(int width, int height) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[static_cast<std::size_t>(y * width + x)] =
                PALETTE[(x / 7 + y / 5 + (x * y % 11 == 0 ? 1 : 0)) % 5];
    return pixels;
}

TEST(TermKitty, ImageInChunks) {
    // The whole picture, in chunks of 4096 bytes of base64 but the last,
    // a PNG file with the picture's pixels.
    const int width = 300;
    const int height = 200;
    const auto pixels = picture(width, height);
    std::string out;
    append_kitty_image(out, pixels.data(), width, Box{0, 0, width, height}, 9, PALETTE);
    const auto found = commands(out);
    ASSERT_GT(found.size(), 1u);
    std::string payload;
    for (std::size_t k = 0; k < found.size(); k++) {
        const bool last = k + 1 == found.size();
        const std::string more = last ? "m=0" : "m=1";
        EXPECT_EQ(found[k].keys, k == 0 ? "a=T,f=100,i=9,q=2,C=1," + more : more);
        if (last) {
            EXPECT_LE(found[k].payload.size(), 4096u);
        } else {
            EXPECT_EQ(found[k].payload.size(), 4096u);
        }
        payload += found[k].payload;
    }
    int got_width = 0;
    int got_height = 0;
    EXPECT_EQ(decode_png(unbase64(payload), got_width, got_height), pixels);
    EXPECT_EQ(got_width, width);
    EXPECT_EQ(got_height, height);
}

TEST(TermKitty, EditsComeInPiecesOfOneChunk) {
    // kitty loses the image when an edit comes in chunks: each edit is one
    // command, and together they cover the box once, each pixel in its
    // place.
    const int width = 1500;
    const int height = 90;
    const auto pixels = picture(width, height);
    int plain = 0;
    for (const Box box : {Box{0, 0, width, height}, Box{7, 2, 40, 7}, Box{100, 1, 1024, 2},
                          Box{1499, 89, 1, 1}, Box{3, 3, 2, 5}}) {
        std::string out;
        append_kitty_edit(out, pixels.data(), width, box, 4, PALETTE);
        std::vector<int> covered(pixels.size(), 0);
        for (const Command &command : commands(out)) {
            EXPECT_EQ(command.keys.rfind("a=f,r=1,f=", 0), 0u) << command.keys;
            EXPECT_EQ(key(command.keys, "i"), 4);
            EXPECT_EQ(key(command.keys, "q"), 2);
            EXPECT_EQ(key(command.keys, "m"), 0);
            EXPECT_LE(command.payload.size(), 4096u);
            const int x = key(command.keys, "x");
            const int y = key(command.keys, "y");
            int w = key(command.keys, "s");
            int h = key(command.keys, "v");
            std::vector<std::uint32_t> got;
            if (key(command.keys, "f") == 100) {
                got = decode_png(unbase64(command.payload), w, h);
            } else {
                // Plain RGB, for a box where that is fewer bytes.
                EXPECT_EQ(key(command.keys, "f"), 24);
                const auto rgb = unbase64(command.payload);
                ASSERT_EQ(rgb.size(), static_cast<std::size_t>(w * h * 3));
                for (std::size_t i = 0; i < rgb.size(); i += 3)
                    got.push_back(static_cast<std::uint32_t>(rgb[i] << 16 | rgb[i + 1] << 8 |
                                                             rgb[i + 2]));
            }
            for (int row = 0; row < h; row++)
                for (int column = 0; column < w; column++) {
                    const auto at = static_cast<std::size_t>((y + row) * width + x + column);
                    covered[at]++;
                    ASSERT_EQ(got[static_cast<std::size_t>(row * w + column)], pixels[at])
                        << x + column << "," << y + row;
                }
            plain += key(command.keys, "f") == 24 ? 1 : 0;
        }
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const bool inside = x >= box.x && x < box.x + box.width && y >= box.y &&
                                    y < box.y + box.height;
                ASSERT_EQ(covered[static_cast<std::size_t>(y * width + x)], inside ? 1 : 0)
                    << x << "," << y;
            }
    }
    // The tiny boxes go as plain RGB.
    EXPECT_GE(plain, 2);
    std::string out;
    append_kitty_delete(out, 9);
    EXPECT_EQ(out, "\x1b_Ga=d,d=I,q=2,i=9\x1b\\");
}

}  // namespace
