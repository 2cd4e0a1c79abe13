// Writes the splash picture of the program (200 x 76, JPEG) from a few lines of drawing, so that the
// picture is ours and reviewable here rather than an opaque file: a blue band fading to light blue, a
// white handset-shaped mark on the left and a yellow disc on the right. Usage: make_splash_picture FILE
#include <cmath>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 76;

struct Rgb {
    unsigned char r, g, b;
};

Rgb PixelAt(int x, int y) {
    // Background: dark blue (27, 59, 111) to light blue (127, 178, 229) from left to right.
    const double t = static_cast<double>(x) / (kWidth - 1);
    Rgb p{static_cast<unsigned char>(27 + t * 100), static_cast<unsigned char>(59 + t * 119),
          static_cast<unsigned char>(111 + t * 118)};
    // Handset: two rounded ends joined by a bar.
    const auto inCircle = [&](int cx, int cy, int r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
    if (inCircle(24, 24, 11) || inCircle(24, 54, 11) || (x >= 17 && x <= 27 && y >= 24 && y <= 54))
        p = {255, 255, 255};
    // Disc of the exchange's lamp.
    if (inCircle(150, 38, 20)) p = {255, 211, 77};
    if (inCircle(150, 38, 12)) p = {255, 236, 170};
    return p;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_splash_picture FILE\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(kWidth * 3);
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < kWidth; ++x) {
            const Rgb p = PixelAt(x, y);
            row[x * 3] = p.r;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.b;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
