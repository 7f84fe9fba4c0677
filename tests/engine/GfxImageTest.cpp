/*
 * Tests decoding, encoding, scaling and cropping of pictures. Helpers build and read files
 * directly with libpng and libjpeg, so row order is checked against an independent source and not
 * just by a round trip, which would hide a flip made in both directions. In memory y = 0 is the
 * bottom row, while files start with the top one. PNG results are compared exactly, JPEG results
 * within a tolerance.
 */
#include "engine/gfx/Picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <jpeglib.h>

using namespace engine;

namespace {

constexpr Color32 kRed(255, 0, 0, 255);
constexpr Color32 kBlue(0, 0, 255, 255);

// A picture with a distinct value in every pixel and varied alpha.
Picture Gradient(int w, int h)
{
    Picture image(w, h);
    // The casts wrap from x = 37 (7 * 37 = 259) and y = 24 (11 * 24 = 264), but pixels stay
    // distinct at the sizes used here, because 7 and 11 are odd and so do not repeat within 256
    // steps.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, Color32(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11),
                                         static_cast<uint8_t>((x + y) * 3), static_cast<uint8_t>(255 - x - y)));
    return image;
}

// Written with libpng's own simplified API: rows in file order, first row first.
Bytes PngFromTopDownRows(int w, int h, const std::vector<uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no output buffer this call only reports the size needed; the second one writes. A row
    // stride of 0 means tightly packed rows.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    // The second call sets size to the bytes really written, so the buffer is cut to match.
    out.resize(size);
    return out;
}

std::vector<uint8_t> ReadPngTopDown(const Bytes& png, int& w, int& h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    // Reading the header fills in the file's own format, so RGBA must be requested after it and
    // before PNG_IMAGE_SIZE, which depends on the format. An RGB file then comes back with alpha
    // 255.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr));
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return rgba;
}

// A JPEG straight from libjpeg: the top half red, the bottom half blue, in file row order.
Bytes JpegRedOverBlue(int w, int h)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before the compressor is created, since creation can
    // already report errors. The standard one ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer makes libjpeg allocate the output with malloc and leaves this
    // function to free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space and include a quality setting, so this call belongs
    // after the former and before jpeg_set_quality.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const bool top = cinfo.next_scanline < static_cast<JDIMENSION>(h / 2);
        for (int x = 0; x < w; ++x) {
            row[3 * x] = top ? 255 : 0;
            row[3 * x + 1] = 0;
            row[3 * x + 2] = top ? 0 : 255;
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Finishing has flushed the data and set the final size. Destroying the compressor does not
    // release the buffer, so it can still be copied here.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

void ExpectNear(Color32 actual, Color32 expected, int tolerance, const char* what)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance) << what;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << what;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << what;
    EXPECT_NEAR(actual.a, expected.a, tolerance) << what;
}

} // namespace

TEST(GfxImage, PngRoundTripKeepsEveryPixel)
{
    const Picture original = Gradient(13, 9);
    auto png = Picture::EncodePng(original, Channels::RGBA);
    ASSERT_TRUE(png.ok()) << png.error();
    auto decoded = Picture::Decode(*png);
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->width, 13);
    EXPECT_EQ(decoded->height, 9);
    EXPECT_EQ(decoded->channels, 4);
    EXPECT_EQ(decoded->pixels, original.pixels);

    // RGB drops alpha and decodes opaque.
    auto rgb = Picture::Decode(Picture::EncodePng(original, Channels::RGB).value()).value();
    EXPECT_EQ(rgb.channels, 3);
    // Pixels stay Color32 even with three channels, so the same index addresses both pictures.
    for (size_t i = 0; i < rgb.pixels.size(); ++i) {
        const Color32 o = original.pixels[i];
        ASSERT_EQ(rgb.pixels[i], Color32(o.r, o.g, o.b, 255)) << i;
    }
}

TEST(GfxImage, FilesAreTopDownAndMemoryBottomUp)
{
    // Decoding: a file whose first (top) row is red has red in its last memory row.
    const int w = 4, h = 3;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
    for (int i = 0; i < w * h; ++i) {
        const bool top = i < w;
        rgba[4 * i + 0] = top ? 255 : 0;
        rgba[4 * i + 2] = top ? 0 : 255;
        rgba[4 * i + 3] = 255;
    }
    auto decoded = Picture::Decode(PngFromTopDownRows(w, h, rgba)).value();
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(decoded.GetPixel(x, h - 1), kRed);
        EXPECT_EQ(decoded.GetPixel(x, 0), kBlue);
    }

    // Encoding: our top row (y = height - 1) is the file's first row.
    Picture image(2, 2, 4, kBlue);
    image.SetPixel(0, 1, kRed);
    int fw = 0, fh = 0;
    const auto file = ReadPngTopDown(Picture::EncodePng(image, Channels::RGB).value(), fw, fh);
    ASSERT_EQ(fw, 2);
    ASSERT_EQ(fh, 2);
    // The reader expands the RGB file to four bytes per pixel, so a row of two pixels takes 8
    // bytes and the second row starts at index 8.
    EXPECT_EQ(file[0], 255);  // first pixel of the first file row: red
    EXPECT_EQ(file[2], 0);
    EXPECT_EQ(file[8], 0);    // first pixel of the second file row: blue
    EXPECT_EQ(file[10], 255);
}

TEST(GfxImage, JpegDecodesWithApproximateColoursAndOrientation)
{
    auto decoded = Picture::Decode(JpegRedOverBlue(32, 16));
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded->width, 32);
    EXPECT_EQ(decoded->height, 16);
    EXPECT_EQ(decoded->channels, 3);
    // The samples lie well away from the colour border at y = 8, where compression can smear the
    // colours. Memory row 14 is file row 16 - 1 - 14 = 1.
    ExpectNear(decoded->GetPixel(5, 14), kRed, 12, "top is red");
    ExpectNear(decoded->GetPixel(5, 1), kBlue, 12, "bottom is blue");

    // Our own encoder agrees on orientation.
    Picture image(16, 16, 4, kBlue);
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.SetPixel(x, y, kRed);
    auto again = Picture::Decode(Picture::EncodeJpeg(image, 90).value()).value();
    ExpectNear(again.GetPixel(3, 13), kRed, 12, "re-encoded top");
    ExpectNear(again.GetPixel(3, 2), kBlue, 12, "re-encoded bottom");
}

TEST(GfxImage, CorruptDataIsAFailure)
{
    const Bytes png = Picture::EncodePng(Gradient(40, 30), Channels::RGBA).value();
    const Bytes jpeg = JpegRedOverBlue(64, 64);
    // Both helpers take the bytes by value, so each case damages its own copy.
    auto truncated = [](Bytes b, size_t keep) {
        b.resize(keep);
        return b;
    };
    auto flipped = [](Bytes b, size_t at) {
        b[at] ^= 0xFF;
        return b;
    };
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // A PNG has an 8-byte signature, then 8 bytes of chunk length and type, so the width starts at
    // byte 16. Keeping 20 bytes cuts the header after the width, and flipping byte 17 alters the
    // width and breaks the checksum. For a scan cut short libjpeg itself only warns and fills in
    // the rest, yet Decode must still fail.
    const Case cases[] = {
        {"empty", {}},
        {"unknown signature", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"png signature only", truncated(png, 8)},
        {"png cut in the header", truncated(png, 20)},
        {"png cut in the pixel data", truncated(png, png.size() / 2)},
        {"png header damaged", flipped(png, 17)},
        {"png pixel data damaged", flipped(png, png.size() / 2)},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF}},
        {"jpeg cut in the header", truncated(jpeg, 40)},
        {"jpeg cut in the scan", truncated(jpeg, jpeg.size() * 2 / 3)},
    };
    for (const auto& c : cases) {
        auto result = Picture::Decode(c.bytes);
        EXPECT_FALSE(result.ok()) << c.name;
        EXPECT_FALSE(result.error().empty()) << c.name;
    }
    EXPECT_FALSE(Picture::EncodePng(Picture(), Channels::RGB).ok());
    EXPECT_FALSE(Picture::EncodeJpeg(Picture(), 80).ok());
}

TEST(GfxImage, MaxSideCapsTheLongestSide)
{
    const Bytes png = Picture::EncodePng(Picture(400, 200, 4, kRed), Channels::RGB).value();
    struct Case {
        int maxSide, w, h;
    };
    // A cap of 0 means no limit, and a cap above the longest side does not enlarge. The other side
    // follows in proportion and is rounded: with a cap of 3, 200 * 3 / 400 = 1.5 gives 2.
    for (const Case c : {Case{0, 400, 200}, Case{400, 400, 200}, Case{1000, 400, 200}, Case{100, 100, 50},
                         Case{150, 150, 75}, Case{3, 3, 2}}) {
        auto image = Picture::Decode(png, c.maxSide).value();
        EXPECT_EQ(image.width, c.w) << c.maxSide;
        EXPECT_EQ(image.height, c.h) << c.maxSide;
        EXPECT_EQ(image.GetPixel(image.width / 2, image.height / 2), kRed) << c.maxSide;
    }
    // JPEG takes the decoder's own down-scaling first, then resamples to the exact size.
    auto jpeg = Picture::Decode(JpegRedOverBlue(800, 600), 150).value();
    EXPECT_EQ(jpeg.width, 150);
    // 600 * 150 / 800 = 112.5 goes up to 113, so sizes do not round ties to even as colours do.
    EXPECT_EQ(jpeg.height, 113);
    ExpectNear(jpeg.GetPixel(75, 100), kRed, 16, "scaled top");
    ExpectNear(jpeg.GetPixel(75, 10), kBlue, 16, "scaled bottom");
}

TEST(GfxImage, CropClampsToTheImage)
{
    const Picture image = Gradient(10, 8);
    struct Case {
        RectInt rect;
        RectInt kept;  // in source coordinates
    };
    // The kept part is the overlap with the image: x from -5 with width 8 ends at 3, leaving
    // columns 0 to 2. Rectangles that only touch an edge, such as x = 10 or -4 + 4 = 0, give an
    // empty picture.
    const Case cases[] = {
        {{2, 3, 4, 2}, {2, 3, 4, 2}},   {{-5, -5, 8, 7}, {0, 0, 3, 2}}, {{7, 6, 10, 10}, {7, 6, 3, 2}},
        {{0, 0, 10, 8}, {0, 0, 10, 8}}, {{10, 0, 3, 3}, {0, 0, 0, 0}},  {{-4, 2, 4, 3}, {0, 0, 0, 0}},
        {{3, 3, 0, 2}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Picture crop = Picture::Crop(image, c.rect);
        ASSERT_EQ(crop.width, c.kept.width);
        ASSERT_EQ(crop.height, c.kept.height);
        for (int y = 0; y < crop.height; ++y)
            for (int x = 0; x < crop.width; ++x)
                ASSERT_EQ(crop.GetPixel(x, y), image.GetPixel(c.kept.x + x, c.kept.y + y));
    }
}

TEST(GfxImage, ResizeIsBilinearAndAlphaWeighted)
{
    // 2x1 black|white stretched to 4x1: samples at 1/8, 3/8, 5/8, 7/8 of the width.
    Picture bw(2, 1, 4);
    bw.SetPixel(0, 0, Color32(0, 0, 0, 255));
    bw.SetPixel(1, 0, Color32(255, 255, 255, 255));
    const Picture wide = Picture::Resize(bw, 4, 1);
    // The outer samples lie beyond the outermost pixel centres and take the edge value. The inner
    // ones mix 3 to 1: 255 / 4 = 63.75 gives 64, and 191.25 gives 191.
    const uint8_t expected[4] = {0, 64, 191, 255};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(wide.GetPixel(x, 0).r, expected[x]) << x;

    // Shrinking a flat picture keeps its colour; transparent neighbours lend no colour, only transparency.
    EXPECT_EQ(Picture::Resize(Picture(9, 7, 4, Color32(10, 200, 30, 255)), 4, 3).GetPixel(1, 1),
              Color32(10, 200, 30, 255));
    Picture halo(2, 1, 4);
    halo.SetPixel(0, 0, Color32(255, 0, 0, 255));
    halo.SetPixel(1, 0, Color32(0, 255, 0, 0));
    const Color32 mid = Picture::Resize(halo, 3, 1).GetPixel(1, 0);
    // The middle sample weighs both pixels equally, so alpha is 127.5, rounded to 128. Green has
    // alpha 0 and adds nothing to the colour, where a plain average would give a muddy half red,
    // half green.
    EXPECT_EQ(mid, Color32(255, 0, 0, 128));

    EXPECT_TRUE(Picture::Resize(bw, 0, 5).Empty());
    EXPECT_TRUE(Picture::Resize(Picture(), 3, 3).Empty());
}
