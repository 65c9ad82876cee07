// quadrix-term's sixel encoder beside libsixel's, on the face at 1920 x
// 1080: the bytes of one picture and the time to make it, each the
// median of several runs.  libsixel is given the picture's own five
// colours as its palette and no dithering, so both draw the same pixels.
//
//   bench_sixel [RUNS]

#include "face_fills.h"
#include "sixel.h"

#include <sixel/sixel.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Defined with C linkage and passed straight to note_pen and note_fill, so pens and fills reported
// under these names are recorded rather than drawn.
extern "C" void face_set_pen(int pen) { note_pen(pen); }
extern "C" void face_fill(int x0, int y0, int x1, int y1) { note_fill(x0, y0, x1, y1); }

namespace {

constexpr int WIDTH = 1920;
constexpr int HEIGHT = 1080;

// libsixel's write callback: priv is the std::string given to sixel_output_new, and each chunk is
// appended to it; it returns 0 for every chunk.
int collect(char *data, int size, void *priv) {
    static_cast<std::string *>(priv)->append(data, static_cast<std::size_t>(size));
    return 0;
}

// Times f runs times on the steady clock, sorts the times and takes the one at size / 2; with 9
// runs that is index 4, and with an even count the upper of the two middle times. runs must be at
// least 1, else the vector is empty when indexed.
template <typename F>
double median_ms(int runs, F f) {
    std::vector<double> times;
    for (int i = 0; i < runs; i++) {
        const auto start = std::chrono::steady_clock::now();
        f();
        times.push_back(std::chrono::duration<double, std::milli>(
                            std::chrono::steady_clock::now() - start)
                            .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
    // atoi gives 0 for text that is not a number, which std::max raises to 1; with no argument the
    // count is 9.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    struct Colours {
        const char *name;
        std::uint32_t pens[5];
    };
    const Colours sets[] = {
        {"black on white", {0xffffff, 0xffffff, 0x000000, 0x000000, 0x000000}},
        {"five colours", {0x000080, 0xfafad2, 0x336699, 0xff8000, 0xffd700}},
    };
    FaceFills face;
    // The face is recorded once at 10:07:30 and reused for both colour sets; only the painting
    // changes between them.
    record_face(face, 10, 7, 30, WIDTH, HEIGHT, -1, 0, 0);
    // Each pixel is 0xRRGGBB, as the shifts below show; rgb is the three-bytes-per-pixel copy that
    // libsixel reads as RGB888.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT);
    std::vector<unsigned char> rgb(pixels.size() * 3);
    for (const Colours &set : sets) {
        paint_fills(face, set.pens, pixels.data(), WIDTH, face.area);
        for (std::size_t i = 0; i < pixels.size(); i++) {
            rgb[3 * i] = static_cast<unsigned char>(pixels[i] >> 16);
            rgb[3 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
            rgb[3 * i + 2] = static_cast<unsigned char>(pixels[i]);
        }
        std::string own;
        // Clearing first leaves the string holding exactly one picture when the run ends, so
        // own.size() is the bytes of one picture.
        const double own_ms = median_ms(runs, [&] {
            own.clear();
            append_sixel(own, pixels.data(), WIDTH, Box{0, 0, WIDTH, HEIGHT}, set.pens);
        });

        // Five RGB triples in pen order, so libsixel's palette holds the same colours the own
        // encoder receives in set.pens.
        unsigned char palette[15];
        for (int pen = 0; pen < 5; pen++) {
            palette[3 * pen] = static_cast<unsigned char>(set.pens[pen] >> 16);
            palette[3 * pen + 1] = static_cast<unsigned char>(set.pens[pen] >> 8);
            palette[3 * pen + 2] = static_cast<unsigned char>(set.pens[pen]);
        }
        std::string theirs;
        sixel_output_t *output = nullptr;
        sixel_dither_t *dither = nullptr;
        // The dither is made for exactly 5 colours, to match the five-entry palette set below.
        if (SIXEL_FAILED(sixel_output_new(&output, collect, &theirs, nullptr)) ||
            SIXEL_FAILED(sixel_dither_new(&dither, 5, nullptr))) {
            std::fputs("libsixel failed\n", stderr);
            return 1;
        }
        sixel_dither_set_palette(dither, palette);
        sixel_dither_set_diffusion_type(dither, SIXEL_DIFFUSE_NONE);
        sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_RGB888);
        const double theirs_ms = median_ms(runs, [&] {
            theirs.clear();
            sixel_encode(rgb.data(), WIDTH, HEIGHT, 3, dither, output);
        });
        sixel_dither_unref(dither);
        sixel_output_unref(output);

        std::printf("%s, %d x %d: own encoder %zu bytes in %.2f ms; libsixel %zu bytes in "
                    "%.2f ms\n",
                    set.name, WIDTH, HEIGHT, own.size(), own_ms, theirs.size(), theirs_ms);
    }
    return 0;
}
