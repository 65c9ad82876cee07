// Kitty's commands: the keys, the chunks of at most 4096 bytes, and the
// pixels that their base64 carries.
#include "kitty.h"

#include <gtest/gtest.h>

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

TEST(TermKitty, ImageAndEditsInChunks) {
    const int width = 50;
    const int height = 40;
    std::vector<std::uint32_t> pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); i++)
        pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xffffff;

    struct Case {
        Box box;
        bool whole;
        std::string keys;
    };
    const Case cases[] = {
        {Box{0, 0, width, height}, true, "a=T,f=24,s=50,v=40,i=9,q=2,C=1,m="},
        {Box{3, 4, 5, 6}, false, "a=f,r=1,f=24,s=5,v=6,i=9,q=2,x=3,y=4,m="},
    };
    for (const Case &c : cases) {
        std::string out;
        if (c.whole)
            append_kitty_image(out, pixels.data(), width, c.box, 9);
        else
            append_kitty_edit(out, pixels.data(), width, c.box, 9);
        const auto found = commands(out);
        ASSERT_FALSE(found.empty());
        std::string payload;
        for (std::size_t k = 0; k < found.size(); k++) {
            const bool last = k + 1 == found.size();
            const std::string more = last ? "0" : "1";
            EXPECT_EQ(found[k].keys, k == 0 ? c.keys + more : "m=" + more);
            EXPECT_LE(found[k].payload.size(), 4096u);
            if (!last) {
                EXPECT_EQ(found[k].payload.size(), 4096u);
            }
            payload += found[k].payload;
        }
        const auto rgb = unbase64(payload);
        ASSERT_EQ(rgb.size(), static_cast<std::size_t>(c.box.width * c.box.height * 3));
        for (int y = 0; y < c.box.height; y++)
            for (int x = 0; x < c.box.width; x++) {
                const std::uint32_t pixel =
                    pixels[static_cast<std::size_t>((c.box.y + y) * width + c.box.x + x)];
                const std::size_t at = static_cast<std::size_t>((y * c.box.width + x) * 3);
                ASSERT_EQ(static_cast<std::uint32_t>(rgb[at] << 16 | rgb[at + 1] << 8 | rgb[at + 2]),
                          pixel);
            }
    }
    std::string out;
    append_kitty_delete(out, 9);
    EXPECT_EQ(out, "\x1b_Ga=d,d=I,q=2,i=9\x1b\\");
}

// The number after key= in keys.
int key(const std::string &keys, const std::string &name) {
    const std::size_t at = ("," + keys).find("," + name + "=");
    return at == std::string::npos ? -1 : std::stoi(keys.substr(at + name.size() + 1));
}

TEST(TermKitty, LargeEditsComeInPiecesOfOneChunk) {
    // kitty loses the image when an edit comes in chunks: each piece is
    // one command of at most 1024 pixels, and together they cover the box
    // once, each pixel in its place.
    const int width = 1500;
    const int height = 9;
    std::vector<std::uint32_t> pixels(width * height);
    for (std::size_t i = 0; i < pixels.size(); i++)
        pixels[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xffffff;
    for (const Box box : {Box{0, 0, width, height}, Box{7, 2, 40, 7}, Box{100, 1, 1024, 2}}) {
        std::string out;
        append_kitty_edit(out, pixels.data(), width, box, 4);
        std::vector<int> covered(pixels.size(), 0);
        for (const Command &command : commands(out)) {
            EXPECT_EQ(key(command.keys, "m"), 0);
            const int x = key(command.keys, "x");
            const int y = key(command.keys, "y");
            const int w = key(command.keys, "s");
            const int h = key(command.keys, "v");
            ASSERT_LE(w * h, 1024);
            const auto rgb = unbase64(command.payload);
            ASSERT_EQ(rgb.size(), static_cast<std::size_t>(w * h * 3));
            for (int row = 0; row < h; row++)
                for (int column = 0; column < w; column++) {
                    const auto at = static_cast<std::size_t>((y + row) * width + x + column);
                    const auto offset = static_cast<std::size_t>((row * w + column) * 3);
                    covered[at]++;
                    ASSERT_EQ(static_cast<std::uint32_t>(rgb[offset] << 16 | rgb[offset + 1] << 8 |
                                                         rgb[offset + 2]),
                              pixels[at]);
                }
        }
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const bool inside = x >= box.x && x < box.x + box.width && y >= box.y &&
                                    y < box.y + box.height;
                ASSERT_EQ(covered[static_cast<std::size_t>(y * width + x)], inside ? 1 : 0)
                    << x << "," << y;
            }
    }
}

}  // namespace
