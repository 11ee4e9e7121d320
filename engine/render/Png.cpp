// libpng behind the engine's PNG calls; its errors come back as texts.
#include "engine/render/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace engine {

namespace {

// Writes and reads 8-bit RGBA pictures through libpng, answering an empty text on success. Both
// directions open the file, create libpng's two structs, set a jump point and only then do the
// work. On an error onError fills the caller's local string and jumps to that point, where the
// structs are destroyed and the text goes back with the file name. File closes the stream when the
// call returns.
struct File {
    std::FILE* f = nullptr;
    explicit File(const std::string& name, const char* mode) : f(std::fopen(name.c_str(), mode)) {}
    ~File() {
        if (f) std::fclose(f);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
};

// libpng reports trouble through a callback that must not return; the text
// is kept and the call jumps back to where the work began.
void onError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message;
    png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing its warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

}  // namespace

std::string writePng(const std::string& file, int width, int height,
                     const std::vector<uint8_t>& rgba) {
    // Checked before the file is opened, because "wb" would already have emptied an existing
    // picture. A 2 x 3 picture needs 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return file + ": the picture's size does not match its pixels";
    File out(file, "wb");
    if (!out.f) return file + ": cannot be written";
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is also null when png is, so one test covers both failures.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return file + ": out of memory for the PNG writer";
    }
    // Rows bottom-up in memory, top-down in the file.
    std::vector<png_const_bytep> rows(static_cast<size_t>(height));
    // With a height of 3, file row 0 points at memory row 2, so the picture is flipped without
    // copying pixels.
    for (int y = 0; y < height; ++y)
        rows[static_cast<size_t>(y)] =
            rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4;
    // Answers 0 when first called and 1 after onError's jump. error and rows are built above it,
    // so the jump does not cross their construction.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return file + ": " + (error.empty() ? "the PNG could not be written" : error);
    }
    png_init_io(png, out.f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rows.data()), static_cast<png_uint_32>(height));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // File's destructor drops the result of fclose, so a full disk has to be noticed here.
    if (std::fflush(out.f) != 0) return file + ": cannot be written";
    return {};
}

// out is assigned only at the very end, so a failed read leaves the caller's picture as it was.
std::string readPng(const std::string& file, PngPicture* out) {
    File in(file, "rb");
    if (!in.f) return file + ": cannot be read";
    png_byte signature[8] = {};
    if (std::fread(signature, 1, sizeof signature, in.f) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return file + ": not a PNG file";
    std::string error;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return file + ": out of memory for the PNG reader";
    }
    PngPicture picture;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return file + ": " + (error.empty() ? "the PNG could not be read" : error);
    }
    png_init_io(png, in.f);
    // The signature check has already consumed these 8 bytes; without this libpng would look for
    // them again.
    png_set_sig_bytes(png, sizeof signature);
    png_read_info(png, info);
    // Whatever the file holds comes out as 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Only pictures without alpha get the opaque 0xff; existing alpha is kept.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Must follow the conversions above, so that the row size below describes the converted
    // pixels.
    png_read_update_info(png, info);
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    size_t stride = png_get_rowbytes(png, info);
    if (stride != static_cast<size_t>(picture.width) * 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return file + ": the pixels do not come out as RGBA";
    }
    picture.rgba.resize(stride * static_cast<size_t>(picture.height));
    rows.resize(static_cast<size_t>(picture.height));
    // The pointers go into picture.rgba, which must not be resized after this.
    for (size_t y = 0; y < rows.size(); ++y)
        rows[y] = picture.rgba.data() + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    *out = std::move(picture);
    return {};
}

}  // namespace engine
