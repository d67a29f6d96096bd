// Recipes drawn with Cairo; pictures written through TBaseU's writers and our icon writer.
#include "Drawing.h"

#include "TBaseU/TImage.h"
#include "TBaseU/TImageBMP.h"
#include "TBaseU/TImagePNG.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

namespace Velmora::PictureRecipes {

namespace {

// Replays the steps of a picture on a Cairo surface, copies the result into a TImage with straight
// alpha, and turns that image into file bytes. Draw sends the steps in order through Run on one
// shared context, so the matrix an origin step sets stays in force for the steps after it. Its
// output rows hold blue, green, red, alpha bytes, and Encode depends on that layout in each
// branch. Encode picks the writer by the path's ending, with IconFile building icons and cursors
// byte by byte.
void Source(cairo_t* cr, const Colour& colour) {
    cairo_set_source_rgba(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0,
                          colour.alpha / 255.0);
}

// The matrix is changed so that a unit circle becomes the ellipse, and is restored before the
// caller strokes; otherwise the line width would be stretched with it. Cairo's restore leaves the
// path in place. A width or height of 0 cannot be scaled to and leaves the context in an error
// state, which Draw reports.
void EllipsePath(cairo_t* cr, double x, double y, double width, double height) {
    cairo_save(cr);
    cairo_translate(cr, x + width / 2, y + height / 2);
    cairo_scale(cr, width / 2, height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// The radius is cut to half the shorter side so that the corners cannot overlap: a 10 by 4 shape
// with radius 3 gets 2. The arcs run clockwise from the top right, and cairo_arc joins each to the
// one before with a straight line, which makes the sides.
void RoundedPath(cairo_t* cr, double x, double y, double width, double height, double radius) {
    radius = std::min({radius, width / 2, height / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Indexes numbers and colours without checking, relying on ReadStep to have enforced the counts
// for each kind. Filled shapes break to the shared fill at the end; the other kinds paint, stroke
// or move the origin themselves and return. Stroke and fill both clear the path, so the next shape
// starts empty.
void Run(cairo_t* cr, const Step& step) {
    const std::vector<double>& n = step.numbers;
    switch (step.kind) {
    case Step::Kind::Fill:
        Source(cr, step.colours[0]);
        cairo_paint(cr);
        return;
    case Step::Kind::Rect:
        cairo_rectangle(cr, n[0], n[1], n[2], n[3]);
        break;
    case Step::Kind::Round:
        RoundedPath(cr, n[0], n[1], n[2], n[3], n[4]);
        break;
    case Step::Kind::Ellipse:
        EllipsePath(cr, n[0], n[1], n[2], n[3]);
        break;
    // Cairo centres a stroke on its path, hence the inset of half the line width: 0 0 8 8 with
    // width 1 strokes from 0.5 to 7.5 and covers whole pixels 0 and 7, without blurring.
    case Step::Kind::Frame:
        // The outline lies inside the rectangle.
        cairo_rectangle(cr, n[0] + n[4] / 2, n[1] + n[4] / 2, n[2] - n[4], n[3] - n[4]);
        cairo_set_line_width(cr, n[4]);
        Source(cr, step.colours[0]);
        cairo_stroke(cr);
        return;
    case Step::Kind::Ring:
        EllipsePath(cr, n[0] + n[4] / 2, n[1] + n[4] / 2, n[2] - n[4], n[3] - n[4]);
        cairo_set_line_width(cr, n[4]);
        Source(cr, step.colours[0]);
        cairo_stroke(cr);
        return;
    case Step::Kind::Line:
        cairo_move_to(cr, n[0], n[1]);
        cairo_line_to(cr, n[2], n[3]);
        cairo_set_line_width(cr, n[4]);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Source(cr, step.colours[0]);
        cairo_stroke(cr);
        return;
    case Step::Kind::Polygon:
        cairo_move_to(cr, n[0], n[1]);
        // The first pair went to cairo_move_to, so the lines start at the second point.
        for (size_t i = 2; i + 1 < n.size(); i += 2) {
            cairo_line_to(cr, n[i], n[i + 1]);
        }
        cairo_close_path(cr);
        break;
    case Step::Kind::Gradient: {
        std::unique_ptr<cairo_pattern_t, decltype(&cairo_pattern_destroy)> gradient(
            cairo_pattern_create_linear(n[0], n[1], n[2], n[3]), cairo_pattern_destroy);
        // The index serves as both colour number and offset: the first colour sits at offset 0,
        // the second at 1. Beyond the two points Cairo continues the end colours, so the paint
        // covers the whole picture.
        for (int stop = 0; stop < 2; ++stop) {
            const Colour& c = step.colours[static_cast<size_t>(stop)];
            cairo_pattern_add_color_stop_rgba(gradient.get(), stop, c.red / 255.0, c.green / 255.0,
                                              c.blue / 255.0, c.alpha / 255.0);
        }
        // The context takes its own reference to the pattern, so it may outlive the unique_ptr
        // here.
        cairo_set_source(cr, gradient.get());
        cairo_paint(cr);
        return;
    }
    case Step::Kind::Origin:
        // Resetting first makes each origin count from the picture's corner, not from the last
        // one: origin 0 8 followed by origin 0 16 ends at 16, not 24.
        cairo_identity_matrix(cr);
        cairo_translate(cr, n[0], n[1]);
        return;
    }
    Source(cr, step.colours[0]);
    cairo_fill(cr);
}

// The premultiplied Cairo pixel at x, y of a surface's data.
const uint8_t* Pixel(const uint8_t* data, int stride, int x, int y) {
    return data + static_cast<ptrdiff_t>(y) * stride + x * 4;
}

// Low byte first whatever the host's byte order, as icon files need: 40 becomes 28 00 00 00 in
// hexadecimal.
void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

void Put16(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// An .ico or .cur file of one image: a 32-bit bitmap, rows bottom-up, then its AND mask.
std::vector<uint8_t> IconFile(const Picture& picture, const TImage& image) {
    const bool cursor =
        picture.path.size() > 4 && picture.path.compare(picture.path.size() - 4, 4, ".cur") == 0;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::vector<uint8_t> dib;
    Put32(dib, 40);
    Put32(dib, static_cast<uint32_t>(width));
    // The header counts the colour rows and the mask rows together, so a 16-pixel image states 32.
    Put32(dib, static_cast<uint32_t>(height * 2));
    Put16(dib, 1);
    Put16(dib, 32);
    // Compression, image size, both resolutions and both palette counts; zero is valid for
    // uncompressed pixels.
    for (int i = 0; i < 6; ++i) {
        Put32(dib, 0);
    }
    for (int y = height - 1; y >= 0; --y) {
        const uint8_t* row = image.GetLine(y);
        dib.insert(dib.end(), row, row + width * 4);
    }
    // One bit per pixel, padded to a multiple of four bytes: width 16 gives 4 bytes, width 33
    // gives 8.
    const int maskRow = ((width + 31) / 32) * 4;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> bits(static_cast<size_t>(maskRow), 0);
        for (int x = 0; x < width; ++x) {
            if (image.GetLine(y)[x * 4 + 3] == 0) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Only alpha 0
                // sets a bit, so half-transparent edges stay part of the image.
                bits[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
        dib.insert(dib.end(), bits.begin(), bits.end());
    }
    std::vector<uint8_t> file;
    Put16(file, 0);
    Put16(file, cursor ? 2 : 1);
    Put16(file, 1);
    // The directory has one byte for each side, where 0 stands for 256; the bitmap header holds
    // the full size.
    file.push_back(static_cast<uint8_t>(width >= 256 ? 0 : width));
    file.push_back(static_cast<uint8_t>(height >= 256 ? 0 : height));
    file.push_back(0);
    file.push_back(0);
    const std::pair<int, int> spot = picture.hotSpot.value_or(std::make_pair(0, 0));
    // These two fields change meaning with the file type: the hot spot in a cursor, planes and
    // bits per pixel in an icon.
    Put16(file, static_cast<uint16_t>(cursor ? spot.first : 1));
    Put16(file, static_cast<uint16_t>(cursor ? spot.second : 32));
    Put32(file, static_cast<uint32_t>(dib.size()));
    // The image starts right after the 6-byte header and its single 16-byte entry.
    Put32(file, 6 + 16);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const std::string end(suffix);
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

void Draw(const Picture& picture, TImage& out) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height),
        cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    for (const Step& step : picture.steps) {
        Run(cr.get(), step);
    }
    // Cairo may hold back drawing, so the surface must be flushed before its bytes are read
    // directly.
    cairo_surface_flush(surface.get());
    // Cairo errors stick to the context, so one check after the loop catches a failure in any step
    // as well as a surface that could not be created.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS ||
        !out.Create(picture.width, picture.height, TPixelFormatARGB32)) {
        throw std::runtime_error(picture.path + ": the picture cannot be drawn");
    }
    const uint8_t* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.height; ++y) {
        uint8_t* row = out.GetLine(y);
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* p = Pixel(data, stride, x, y);
            const uint8_t alpha = p[3];
            for (int c = 0; c < 3; ++c) {
                // Cairo stores colour multiplied by alpha; dividing undoes that, with alpha / 2
                // added to round. Stored 128 at alpha 128 gives (32640 + 64) / 128 = 255. Alpha 0
                // has no colour to recover and would divide by zero.
                row[x * 4 + c] = alpha == 0 ? 0 : static_cast<uint8_t>((p[c] * 255 + alpha / 2) / alpha);
            }
            row[x * 4 + 3] = alpha;
        }
    }
}

std::vector<uint8_t> Encode(const Picture& picture, const TImage& image) {
    std::vector<uint8_t> bytes;
    if (EndsWith(picture.path, ".ico") || EndsWith(picture.path, ".cur")) {
        return IconFile(picture, image);
    }
    if (EndsWith(picture.path, ".png")) {
        if (!TImagePNG().Encode(image, bytes)) {
            throw std::runtime_error(picture.path + ": the PNG cannot be written");
        }
        return bytes;
    }
    // A bitmap has no alpha: the picture over black.
    TImage opaque;
    opaque.Create(image.GetWidth(), image.GetHeight(), TPixelFormatRGB24);
    for (int y = 0; y < image.GetHeight(); ++y) {
        const uint8_t* from = image.GetLine(y);
        uint8_t* to = opaque.GetLine(y);
        for (int x = 0; x < image.GetWidth(); ++x) {
            for (int c = 0; c < 3; ++c) {
                // Weights the colour by its alpha, rounded: 48 at alpha 128 gives (6144 + 127) /
                // 255 = 24.
                to[x * 3 + c] = static_cast<uint8_t>((from[x * 4 + c] * from[x * 4 + 3] + 127) / 255);
            }
        }
    }
    if (!TImageBMP().Encode(opaque, bytes)) {
        throw std::runtime_error(picture.path + ": the bitmap cannot be written");
    }
    return bytes;
}

} // namespace Velmora::PictureRecipes
