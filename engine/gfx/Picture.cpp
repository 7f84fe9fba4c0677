/*
 * Decodes PNG and JPEG bytes into four-byte pixels with the bottom row first, encodes such pixels
 * again, and crops and resamples them. Decode picks the format from the leading bytes, lets
 * DecodePngInto or DecodeJpegInto fill a Picture that the caller holds, then passes it through
 * FitWithin. Both codec libraries leave a failed call by longjmp, so the four codec functions each
 * set their own setjmp return point, and the error text travels in a small state struct that the
 * caller turns into a Fail result. Rows are flipped on the way in and out because both formats
 * store the top row first.
 */
#include "engine/gfx/Picture.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace engine {

namespace {

// Refuse pictures whose pixels alone would take hundreds of megabytes: a hostile or broken header must not
// make us allocate them.
constexpr long long kMaxSide = 16384;
// 2^26 pixels of four bytes are 256 MiB. 16384 x 4096 just fits, while 16384 x 16384 is refused
// although each side passes on its own.
constexpr long long kMaxPixels = 1LL << 26;

// The sides are tested before the product, and in long long, so w * h cannot overflow when it is
// reached.
bool SizeAcceptable(long long w, long long h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels; }

// ---------------------------------------------------------------------------------------------------------
// PNG. libpng reports errors by longjmp; the functions holding setjmp keep no C++ objects of their own, so
// nothing with a destructor is skipped or left indeterminate (everything they fill lives in the caller).

struct PngReader {
    // Borrowed from the caller's span, which has to stay alive until decoding ends.
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Next unread byte. PngRead keeps it at or below size.
    size_t pos = 0;
    // Holds the failure text after the libpng structs are destroyed, so Decode can still report
    // it.
    char error[200] = "";
};

// libpng requires that an error handler does not return. The message is copied first, cut to 199
// characters if longer, and then control jumps to the setjmp in DecodePngInto.
void PngOnError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(state->error, sizeof state->error, "%s", message);
    png_longjmp(png, 1);
}

// Warnings are dropped and work goes on; reading and writing share this handler.
void PngOnWarning(png_structp, png_const_charp) {}

// libpng expects exactly count bytes or an error, so a short read cannot be reported through a
// return value.
void PngRead(png_structp png, png_bytep out, size_t count)
{
    auto* state = static_cast<PngReader*>(png_get_io_ptr(png));
    // Comparing with the remainder avoids an overflowing pos + count. With size 100 and pos 96, a
    // request for 8 bytes exceeds the 4 left and png_error jumps away before the copy.
    if (count > state->size - state->pos)
        png_error(png, "unexpected end of data");
    std::memcpy(out, state->data + state->pos, count);
    state->pos += count;
}

// On false, reader.error says why and out may be partly filled. The rows vector belongs to the
// caller so that a longjmp does not skip its destructor.
bool DecodePngInto(PngReader& reader, Picture& out, std::vector<png_bytep>& rows)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngOnError, PngOnWarning);
    if (!png) {
        std::snprintf(reader.error, sizeof reader.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(reader.error, sizeof reader.error, "out of memory");
        return false;
    }
    // Every png_error raised below, by libpng or by this function, comes back here with a non-zero
    // value and both structs are released in one place.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, PngRead);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    // Checked before any pixel memory is requested; png_error is used so that the cleanup above
    // runs.
    if (!SizeAcceptable(width, height))
        png_error(png, "image too large");

    // The transformations below bring every colour type to 8-bit RGBA. A tRNS chunk counts as
    // alpha because it makes some pixels transparent even when the colour type has no alpha
    // channel.
    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (hasTrns)
        png_set_tRNS_to_alpha(png);
    // Keeps the high byte of each 16-bit sample, since a Color32 channel has only 8 bits.
    if (bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Without alpha in the file a fourth byte of 255 is added, which gives opaque pixels of the
    // same four-byte size.
    if (!hasAlpha)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image merge the passes of an interlaced file into complete rows.
    png_set_interlace_handling(png);
    // Applies the requested transformations to info; without this the row size tested next would
    // still describe the file's own layout.
    png_read_update_info(png, info);
    // libpng writes this many bytes through each row pointer. At width 100 anything but 400 would
    // leave gaps or run into the neighbouring row.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4)
        png_error(png, "unsupported pixel layout");

    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // Records what the file carried, not the memory layout, which is four bytes per pixel either
    // way.
    out.channels = hasAlpha ? 4 : 3;
    out.pixels.resize(static_cast<size_t>(width) * height);
    // The row pointers aim into out.pixels, so the pixel vector must not be resized again until
    // the image is read. With height 3, file row 0 goes to pixel row 2.
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)  // file rows run top-down, ours bottom-up
        rows[y] = reinterpret_cast<png_bytep>(out.pixels.data() + static_cast<size_t>(height - 1 - y) * width);
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixel data still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct PngWriter {
    // Borrowed output buffer that PngWrite appends to; it must outlive the encoding.
    Bytes* out = nullptr;
    char error[200] = "";
};

// Counterpart of PngOnError. It is separate because the error pointer here refers to a PngWriter,
// not a PngReader.
void PngWriterOnError(png_structp png, png_const_charp message)
{
    auto* state = static_cast<PngWriter*>(png_get_error_ptr(png));
    std::snprintf(state->error, sizeof state->error, "%s", message);
    png_longjmp(png, 1);
}

// Called repeatedly as compressed data becomes available; the pieces are appended in file order.
void PngWrite(png_structp png, png_bytep data, size_t count)
{
    auto* state = static_cast<PngWriter*>(png_get_io_ptr(png));
    state->out->insert(state->out->end(), data, data + count);
}

// The output is in memory, so there is nothing to flush. An explicit empty function keeps libpng
// from falling back to its stdio flush.
void PngFlush(png_structp) {}

// Expects one pointer per row, top row first, with four bytes per pixel when alpha is true and
// three otherwise. EncodePng prepares them that way.
bool EncodePngInto(PngWriter& writer, int width, int height, bool alpha, png_bytepp rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &writer, PngWriterOnError, PngOnWarning);
    if (!png) {
        std::snprintf(writer.error, sizeof writer.error, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(writer.error, sizeof writer.error, "out of memory");
        return false;
    }
    // Errors while writing land here; the bytes already appended stay in the output, which
    // EncodePng then discards.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &writer, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // What we encode is drawings and screens: flat areas and soft strokes, which deflate matches best
    // unfiltered. A low level keeps a capture inside a frame or two; higher levels and adaptive filters took
    // three times as long for a bigger file. Photo-like pictures come out about a third larger than filtered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// JPEG. libjpeg's default error handler calls exit(); ours longjmps back to the decoding call instead.

struct JpegErrors {
    // Must stay the first member: libjpeg hands back only a jpeg_error_mgr pointer, and the
    // handlers cast it to JpegErrors.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    // Set from a warning, so decoding can return true with this flag raised; Decode tests it
    // separately.
    bool truncated;
};

// The text is formatted before the jump because the code at the setjmp destroys cinfo, which the
// formatter reads.
void JpegOnError(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// libjpeg passes a negative level for warnings about damaged data and zero or more for trace
// messages.
void JpegOnMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0)
        return;  // trace output
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    // A premature end leaves the rest of the picture grey: that is a broken download, not a picture.
    if (cinfo->err->msg_code == JWRN_JPEG_EOF)
        errors->truncated = true;
    cinfo->err->num_warnings++;
}

// Replaces the default that prints to stderr.
void JpegSilent(j_common_ptr) {}

// slot is the err field of the codec struct. jpeg_std_error fills in the whole table, so the own
// handlers have to be set after it or they would be overwritten.
void InstallJpegErrors(JpegErrors& errors, jpeg_error_mgr*& slot)
{
    slot = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = JpegOnError;
    errors.mgr.emit_message = JpegOnMessage;
    errors.mgr.output_message = JpegSilent;
    errors.message[0] = '\0';
    errors.truncated = false;
}

bool DecodeJpegInto(const uint8_t* data, size_t size, int maxSide, jpeg_decompress_struct& cinfo,
                    JpegErrors& errors, Picture& out)
{
    // Handlers and jump target come before jpeg_create_decompress because creation itself can
    // already report an error.
    InstallJpegErrors(errors, cinfo.err);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // This check runs outside libjpeg, so it writes the message and releases the decoder itself
    // instead of jumping.
    if (!SizeAcceptable(cinfo.image_width, cinfo.image_height)) {
        std::snprintf(errors.message, sizeof errors.message, "image too large");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }

    // The decoder can shrink by 1/2, 1/4 or 1/8 almost for free; take the strongest that still leaves at
    // least maxSide, the exact size comes from resampling afterwards.
    const unsigned longest = std::max(cinfo.image_width, cinfo.image_height);
    // For a longest side of 3000 and maxSide 500, 1/8 gives 375, which is too small, and 1/4 gives
    // 750, which is taken; FitWithin then goes from 750 to 500. If even 1/2 is too small the
    // picture is decoded in full.
    if (maxSide > 0 && longest > static_cast<unsigned>(maxSide)) {
        for (unsigned denom : {8u, 4u, 2u}) {
            if ((longest + denom - 1) / denom >= static_cast<unsigned>(maxSide)) {
                cinfo.scale_num = 1;
                cinfo.scale_denom = denom;
                break;
            }
        }
    }
    // For the CMYK kinds the four output bytes hold C, M, Y and K in the r, g, b and a fields
    // until the loop at the end converts them.
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);

    // The output size is known only after jpeg_start_decompress and already includes the chosen
    // reduction.
    const unsigned width = cinfo.output_width, height = cinfo.output_height;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.channels = 3;
    out.pixels.resize(static_cast<size_t>(width) * height);
    // jpeg_read_scanlines advances output_scanline, which both ends the loop and selects the next
    // destination row.
    while (cinfo.output_scanline < height) {
        // File rows run top-down, ours bottom-up.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.pixels.data() +
                                                  static_cast<size_t>(height - 1 - cinfo.output_scanline) * width);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);

    // For example c = 200 and k = 128 give 200 * 128 / 255 = 100. K = 0 gives black, and the alpha
    // byte that held K is reset to opaque.
    if (cmyk) {
        // Photoshop-style CMYK JPEGs store inverted ink values, so each channel times K gives the colour.
        for (auto& p : out.pixels) {
            const unsigned c = p.r, m = p.g, y = p.b, k = p.a;
            p = Color32(static_cast<uint8_t>(c * k / 255), static_cast<uint8_t>(m * k / 255),
                        static_cast<uint8_t>(y * k / 255), 255);
        }
    }
    return true;
}

// On success buffer points to memory that libjpeg allocated with malloc, and the caller has to
// free it.
bool EncodeJpegInto(const Picture& image, int quality, jpeg_compress_struct& cinfo, JpegErrors& errors,
                    unsigned char*& buffer, unsigned long& size)
{
    InstallJpegErrors(errors, cinfo.err);
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With a null buffer and size 0 the library allocates and enlarges the output itself.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.width);
    cinfo.image_height = static_cast<JDIMENSION>(image.height);
    // The input is described as four bytes per pixel, of which the encoder ignores the alpha byte.
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_RGBA;
    // Needs in_color_space to be set already, and resets the quantisation tables, so the quality
    // has to follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // next_scanline counts from the top, so the source row is taken from the far end of the array.
    // The const_cast only satisfies the C signature; the row is just read.
    while (cinfo.next_scanline < cinfo.image_height) {
        const Color32* src = image.pixels.data() +
                             static_cast<size_t>(image.height - 1 - static_cast<int>(cinfo.next_scanline)) * image.width;
        JSAMPROW row = const_cast<JSAMPROW>(reinterpret_cast<const JSAMPLE*>(src));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// ---------------------------------------------------------------------------------------------------------

// Averages 2x2 blocks, weighting colour by alpha; used before the final bilinear step so a large reduction
// does not skip most source pixels.
Picture HalveImage(const Picture& src)
{
    // Integer division drops the last column or row of an odd size: a 5 x 5 source gives 2 x 2.
    Picture out(src.width / 2, src.height / 2, src.channels);
    for (int y = 0; y < out.height; ++y) {
        const Color32* r0 = src.pixels.data() + static_cast<size_t>(2 * y) * src.width;
        const Color32* r1 = r0 + src.width;
        Color32* dst = out.pixels.data() + static_cast<size_t>(y) * out.width;
        for (int x = 0; x < out.width; ++x) {
            const Color32 q[4] = {r0[2 * x], r0[2 * x + 1], r1[2 * x], r1[2 * x + 1]};
            unsigned a = 0, r = 0, g = 0, b = 0;
            for (const auto& p : q) {
                a += p.a;
                r += p.r * p.a;
                g += p.g * p.a;
                b += p.b * p.a;
            }
            // Four fully transparent pixels have no colour to average, and the division below
            // would be by zero.
            if (a == 0) {
                dst[x] = {0, 0, 0, 0};
                continue;
            }
            // Rounded to nearest. One opaque red pixel among three transparent ones gives a = 255,
            // so red stays 255 and alpha becomes (255 + 2) / 4 = 64, instead of a darkened red.
            dst[x] = Color32(static_cast<uint8_t>((r + a / 2) / a), static_cast<uint8_t>((g + a / 2) / a),
                             static_cast<uint8_t>((b + a / 2) / a), static_cast<uint8_t>((a + 2) / 4));
        }
    }
    return out;
}

// 3000 x 2000 with maxSide 500 has the target 500 x 333. It is halved to 1500 x 1000 and 750 x
// 500, and Resize does the rest.
Picture FitWithin(Picture image, int maxSide)
{
    const int longest = std::max(image.width, image.height);
    if (maxSide <= 0 || longest <= maxSide)
        return image;
    const double scale = static_cast<double>(maxSide) / longest;
    // The lower bound keeps a very thin picture alive: 4000 x 2 scaled to 100 would otherwise
    // round to a height of 0.
    const int tw = std::clamp(static_cast<int>(std::lround(image.width * scale)), 1, maxSide);
    const int th = std::clamp(static_cast<int>(std::lround(image.height * scale)), 1, maxSide);
    // Both sides must be at least twice the target, so a halving never ends up below it.
    while (image.width >= 2 * tw && image.height >= 2 * th)
        image = HalveImage(image);
    if (image.width == tw && image.height == th)
        return image;
    return Picture::Resize(image, tw, th);
}

} // namespace

// Negative sizes count as 0 in the dimensions and the pixel count alike, so the two agree.
Picture::Picture(int w, int h, int channelCount, Color32 fill)
    : width(std::max(w, 0)), height(std::max(h, 0)), channels(channelCount),
      pixels(static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0)), fill)
{
}

// Reading outside the picture gives transparent black; y = 0 is the bottom row.
Color32 Picture::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0, 0};
    return pixels[static_cast<size_t>(y) * width + x];
}

// Writes outside the picture are ignored.
void Picture::SetPixel(int x, int y, Color32 color)
{
    if (x >= 0 && y >= 0 && x < width && y < height)
        pixels[static_cast<size_t>(y) * width + x] = color;
}

// maxSide reaches the JPEG decoder early so it can decode at reduced size; a PNG is decoded in
// full before it is scaled.
Result<Picture> Picture::Decode(std::span<const uint8_t> bytes, int maxSide)
{
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0) {
        PngReader reader;
        reader.data = bytes.data();
        reader.size = bytes.size();
        Picture image;
        std::vector<png_bytep> rows;
        if (!DecodePngInto(reader, image, rows))
            return Fail(std::string("PNG decode failed: ") + reader.error);
        return FitWithin(std::move(image), maxSide);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        // Zero-initialised because the error path may destroy the struct before its creation has
        // finished.
        jpeg_decompress_struct cinfo{};
        JpegErrors errors{};
        Picture image;
        if (!DecodeJpegInto(bytes.data(), bytes.size(), maxSide, cinfo, errors, image))
            return Fail(std::string("JPEG decode failed: ") + errors.message);
        // libjpeg treats missing data as a warning and still returns a picture, so it has to be
        // rejected here.
        if (errors.truncated)
            return Fail("JPEG decode failed: data ends before the picture does");
        return FitWithin(std::move(image), maxSide);
    }
    return Fail("not a PNG or JPEG file");
}

Result<Bytes> Picture::EncodePng(const Picture& image, Channels channels)
{
    // Row pointers are computed from width and height, so the pixel vector must have exactly that
    // many entries.
    if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        return Fail("PNG encode: empty image");
    const bool alpha = channels == Channels::RGBA;
    std::vector<uint8_t> rgb;
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    if (alpha) {
        // The RGBA rows point straight into the image, last row first, without a copy.
        for (int y = 0; y < image.height; ++y)
            rows[y] = reinterpret_cast<png_bytep>(const_cast<Color32*>(
                image.pixels.data() + static_cast<size_t>(image.height - 1 - y) * image.width));
    } else {
        // Three bytes per pixel are packed into a separate buffer. Alpha is dropped, not blended,
        // so a transparent pixel shows its stored colour.
        rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
        for (int y = 0; y < image.height; ++y) {
            const Color32* src = image.pixels.data() + static_cast<size_t>(image.height - 1 - y) * image.width;
            uint8_t* dst = rgb.data() + static_cast<size_t>(y) * image.width * 3;
            for (int x = 0; x < image.width; ++x) {
                dst[3 * x] = src[x].r;
                dst[3 * x + 1] = src[x].g;
                dst[3 * x + 2] = src[x].b;
            }
            rows[y] = dst;
        }
    }
    Bytes out;
    // A starting guess of a quarter byte per pixel plus 1 KiB; the vector grows if the file is
    // bigger.
    out.reserve(static_cast<size_t>(image.width) * image.height / 4 + 1024);
    PngWriter writer;
    writer.out = &out;
    if (!EncodePngInto(writer, image.width, image.height, alpha, rows.data()))
        return Fail(std::string("PNG encode failed: ") + writer.error);
    return out;
}

Result<Bytes> Picture::EncodeJpeg(const Picture& image, int quality)
{
    if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        return Fail("JPEG encode: empty image");
    jpeg_compress_struct cinfo{};
    JpegErrors errors{};
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // A quality outside 1..100 is moved to the nearest limit.
    const bool ok = EncodeJpegInto(image, std::clamp(quality, 1, 100), cinfo, errors, buffer, size);
    Bytes out;
    if (ok && buffer)
        out.assign(buffer, buffer + size);
    // The buffer came from malloc inside libjpeg, hence free; a null pointer does nothing here.
    std::free(buffer);
    if (!ok)
        return Fail(std::string("JPEG encode failed: ") + errors.message);
    return out;
}

Picture Picture::Crop(const Picture& image, RectInt rect)
{
    // A rect that begins at x = -2 is cut to start at column 0, so the result can be smaller than
    // asked for.
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.xMax(), image.width), y1 = std::min(rect.yMax(), image.height);
    if (x1 <= x0 || y1 <= y0) {
        Picture empty;
        empty.channels = image.channels;
        return empty;
    }
    Picture out(x1 - x0, y1 - y0, image.channels);
    for (int y = y0; y < y1; ++y)
        std::copy_n(image.pixels.data() + static_cast<size_t>(y) * image.width + x0, out.width,
                    out.pixels.data() + static_cast<size_t>(y - y0) * out.width);
    return out;
}

Picture Picture::Resize(const Picture& image, int width, int height)
{
    // Unusable sizes give an empty picture that still carries the source's channel count.
    if (width <= 0 || height <= 0 || image.Empty()) {
        Picture empty;
        empty.channels = image.channels;
        return empty;
    }
    Picture out(width, height, image.channels);
    // Two neighbouring source indices and the weight of the second one.
    struct Tap {
        int i0, i1;
        float f;
    };
    // Maps output pixel centres to source positions. From 4 to 2 pixels, output 0 lies at 0.5 * 2
    // - 0.5 = 0.5, half of pixels 0 and 1. Clamping keeps both indices inside when enlarging.
    auto taps = [](int srcSize, int dstSize) {
        std::vector<Tap> t(static_cast<size_t>(dstSize));
        const double step = static_cast<double>(srcSize) / dstSize;
        for (int i = 0; i < dstSize; ++i) {
            const double s = std::clamp((i + 0.5) * step - 0.5, 0.0, static_cast<double>(srcSize - 1));
            const int i0 = static_cast<int>(s);
            t[i] = {i0, std::min(i0 + 1, srcSize - 1), static_cast<float>(s - i0)};
        }
        return t;
    };
    const auto cols = taps(image.width, width);
    const auto rows = taps(image.height, height);
    for (int y = 0; y < height; ++y) {
        const Color32* r0 = image.pixels.data() + static_cast<size_t>(rows[y].i0) * image.width;
        const Color32* r1 = image.pixels.data() + static_cast<size_t>(rows[y].i1) * image.width;
        const float fy = rows[y].f;
        Color32* dst = out.pixels.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const float fx = cols[x].f;
            const Color32 q[4] = {r0[cols[x].i0], r0[cols[x].i1], r1[cols[x].i0], r1[cols[x].i1]};
            const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            float a = 0, r = 0, g = 0, b = 0;
            // Each colour is weighted by its own alpha, so a transparent neighbour lowers the
            // alpha without tinting the result.
            for (int k = 0; k < 4; ++k) {
                const float wa = w[k] * q[k].a;
                a += wa;
                r += wa * q[k].r;
                g += wa * q[k].g;
                b += wa * q[k].b;
            }
            if (a <= 0) {
                dst[x] = {0, 0, 0, 0};
                continue;
            }
            auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
            dst[x] = Color32(byte(r / a), byte(g / a), byte(b / a), byte(a));
        }
    }
    return out;
}

// The result counts as having alpha whatever the texture holds; rows are copied in the same order.
Picture Picture::FromTexture(const Texture& texture)
{
    Picture out;
    out.width = texture.width();
    out.height = texture.height();
    out.channels = 4;
    out.pixels.assign(texture.Pixels().begin(), texture.Pixels().end());
    return out;
}

Texture Picture::ToTexture() const
{
    Texture texture(width, height);
    // If the pixel vector does not match the dimensions nothing is copied and the texture stays as
    // constructed.
    if (pixels.size() == texture.Pixels().size())
        std::copy(pixels.begin(), pixels.end(), texture.Pixels().begin());
    return texture;
}

} // namespace engine
