// The pictures of items: a file's thumbnail through the image library (stills, and movies through
// its installed provider) and the icons this system draws for files, folders, drives, the computer
// and the network.
#include "Shell/Shell.h"

#include "IdListItems.h"

#include "CommonControls/ImageList.h"
#include "TBaseU/TEffectImage.h"
#include "TBaseU/TImage.h"
#include "TBaseU/TImageGenerator.h"
#include "UiRuntime/Bitmaps.h"
#include "UiRuntime/Cursors.h"
#include "UiRuntime/Gdi.h"
#include "os/Path.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>

namespace Velmora {

namespace {

// Copies what fits of `text` with its zero; false without room for any.
bool ShellCopyPictureText(const std::u16string& text, char16_t* buffer, size_t units) {
    if (buffer == nullptr || units == 0) {
        return false;
    }
    // One unit is held back for the terminator: ten units of text in a buffer of four keep three,
    // and the result is still true.
    size_t copied = std::min(text.size(), units - 1);
    std::memcpy(buffer, text.data(), copied * sizeof(char16_t));
    buffer[copied] = 0;
    return true;
}

// ---- Icons ----
// A square of premultiplied blue-green-red-alpha pixels drawn in a 32-unit design grid.
class ShellIconCanvas {
public:
    // The scale is pixels per design unit, 0.5 at size 16 and 1.5 at size 48. Pixels start at
    // zero, which is fully transparent.
    explicit ShellIconCanvas(int size) : m_size(size), m_scale(size / 32.0), m_pixels(size * size, 0) {}

    // Fills the pixels whose centres lie inside the rectangle (design units).
    void Fill(double left, double top, double right, double bottom, uint32_t rgb) {
        // Left and top edges are included, right and bottom ones excluded, so shapes sharing an
        // edge neither overlap nor leave a gap.
        Paint([&](double x, double y) { return x >= left && x < right && y >= top && y < bottom; }, rgb);
    }
    // A rectangle with an outline one design unit wide.
    void Box(double left, double top, double right, double bottom, uint32_t fill, uint32_t line) {
        // The line colour fills the whole rectangle first and the inset fill then covers its
        // middle; in the other order the outline colour would hide the fill.
        Fill(left, top, right, bottom, line);
        Fill(left + 1, top + 1, right - 1, bottom - 1, fill);
    }
    // A four-sided piece whose top edge lies `shift` design units right of its bottom edge.
    void Slant(double left, double top, double right, double bottom, double shift, uint32_t rgb) {
        Paint(
            [&](double x, double y) {
                // The sideways offset falls evenly from the full shift at the top to zero at the
                // bottom. With top 14, bottom 28 and shift 4, the row at 21 moves by 4 * 7 / 14 =
                // 2.
                const double moved = shift * (bottom - y) / (bottom - top);
                return y >= top && y < bottom && x >= left + moved && x < right + moved;
            },
            rgb);
    }
    void Disc(double centreX, double centreY, double radius, uint32_t rgb) {
        Paint([&](double x, double y) { return std::hypot(x - centreX, y - centreY) < radius; }, rgb);
    }
    // A monochrome mask (1 where nothing was drawn) and the 32-bit colour bitmap, as an icon.
    HICON MakeIcon() const {
        BITMAPINFO info{};
        // The negative height makes the bitmap top-down, matching the row order of m_pixels. Rows
        // of 32-bit pixels need no padding, so one memcpy moves the whole picture.
        info.bmiHeader =
            BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), m_size, -m_size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        HBITMAP colour = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!colour || bits == nullptr) {
            return HICON();
        }
        std::memcpy(bits, m_pixels.data(), m_pixels.size() * sizeof(uint32_t));
        // CreateBitmap expects each row padded to 16 bits: a width of 20 gives 35 / 16 = 2 words,
        // or 4 bytes.
        const int rowBytes = ((m_size + 15) / 16) * 2;
        std::vector<uint8_t> mask(static_cast<size_t>(rowBytes) * m_size, 0);
        for (int y = 0; y < m_size; ++y) {
            for (int x = 0; x < m_size; ++x) {
                if ((m_pixels[static_cast<size_t>(y) * m_size + x] >> 24) == 0) {
                    // The leftmost pixel sits in the highest bit of its byte, so x = 10 sets 0x20
                    // in the second byte of the row.
                    mask[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
                }
            }
        }
        HBITMAP maskBitmap = CreateBitmap(m_size, m_size, 1, 1, mask.data());
        ICONINFO icon{TRUE, 0, 0, maskBitmap, colour};
        HICON made = maskBitmap ? CreateIconIndirect(&icon) : HICON();
        // CreateIconIndirect copies both bitmaps, so these stay ours and are deleted whether or
        // not the icon was made.
        DeleteObject(HGDIOBJ(colour));
        if (maskBitmap) {
            DeleteObject(HGDIOBJ(maskBitmap));
        }
        return made;
    }

private:
    // Later shapes overwrite earlier ones without blending, so drawing runs from back to front.
    // Every painted pixel gets full alpha, which keeps the premultiplied and plain colour values
    // identical.
    template <class Inside> void Paint(Inside inside, uint32_t rgb) {
        for (int y = 0; y < m_size; ++y) {
            for (int x = 0; x < m_size; ++x) {
                // The test uses the pixel's centre in design units: at size 16, pixel 3 is tested
                // at 3.5 / 0.5 = 7.
                if (inside((x + 0.5) / m_scale, (y + 0.5) / m_scale)) {
                    m_pixels[static_cast<size_t>(y) * m_size + x] = 0xFF000000u | rgb;
                }
            }
        }
    }

    int m_size;
    double m_scale;
    std::vector<uint32_t> m_pixels;
};

// These colours are 0xRRGGBB with a zero top byte; Paint adds the alpha.
constexpr uint32_t kIconLine = 0x505050;
constexpr uint32_t kIconWhite = 0xFFFFFF;
constexpr uint32_t kIconPageLine = 0xB0B0B0;
constexpr uint32_t kIconFolder = 0xF0C850;
constexpr uint32_t kIconFolderDark = 0xB08820;
constexpr uint32_t kIconMetal = 0xC8C8C8;
constexpr uint32_t kIconLight = 0x30C030;
constexpr uint32_t kIconScreen = 0x3070C0;
constexpr uint32_t kIconGlobe = 0x4090D0;
constexpr uint32_t kIconLand = 0x50A050;

// Draws in the 32-unit grid whatever the canvas size. An index without a case leaves the canvas
// transparent.
void ShellDrawIcon(ShellIconCanvas& canvas, int index) {
    switch (index) {
    case SHELL_ICON_FILE:
        canvas.Box(6, 2, 26, 30, kIconWhite, kIconLine);
        canvas.Box(19, 2, 26, 9, kIconPageLine, kIconLine); // the folded corner
        // Gives four text lines, at 13, 17, 21 and 25, each one unit high.
        for (double y = 13; y < 27; y += 4) {
            canvas.Fill(10, y, 22, y + 1, kIconPageLine);
        }
        break;
    case SHELL_ICON_FOLDER:
        canvas.Box(2, 6, 14, 11, kIconFolderDark, kIconFolderDark); // the tab
        canvas.Box(2, 9, 30, 28, kIconFolder, kIconFolderDark);
        break;
    case SHELL_ICON_OPEN_FOLDER:
        canvas.Box(2, 6, 14, 11, kIconFolderDark, kIconFolderDark); // the tab
        canvas.Box(2, 9, 27, 28, kIconFolderDark, kIconFolderDark); // the back
        canvas.Box(6, 4, 23, 20, kIconWhite, kIconLine);            // a page inside
        canvas.Slant(2, 14, 26, 28, 4, kIconFolderDark);            // the front, tipped open
        // Lying one unit inside the dark slant on each side, this leaves a dark rim around the
        // front, which also covers the lower part of the page.
        canvas.Slant(3, 15, 25, 27, 4, kIconFolder);
        break;
    case SHELL_ICON_DRIVE:
    case SHELL_ICON_REMOVABLE_DRIVE:
        canvas.Box(2, 11, 30, 23, kIconMetal, kIconLine);
        canvas.Fill(5, 19, 20, 20, kIconLine);
        // The colour of this small light is all that tells the two drive icons apart.
        canvas.Fill(24, 17, 27, 20, index == SHELL_ICON_DRIVE ? kIconLight : 0xD08030);
        break;
    case SHELL_ICON_OPTICAL_DRIVE:
        canvas.Disc(16, 16, 14, kIconLine);
        canvas.Disc(16, 16, 13, kIconMetal);
        canvas.Disc(16, 16, 4, kIconLine);
        // The hole is opaque black rather than see-through, because Paint can't clear alpha.
        canvas.Disc(16, 16, 3, 0x000000);
        canvas.Disc(16, 16, 2.5, 0x000000);
        break;
    case SHELL_ICON_COMPUTER:
        canvas.Box(3, 4, 29, 22, kIconScreen, kIconLine);
        canvas.Fill(13, 22, 19, 26, kIconLine);
        canvas.Fill(8, 26, 24, 28, kIconLine);
        break;
    case SHELL_ICON_NETWORK:
        canvas.Disc(16, 16, 13, kIconLine);
        canvas.Disc(16, 16, 12, kIconGlobe);
        canvas.Fill(8, 10, 15, 17, kIconLand);
        canvas.Fill(17, 18, 24, 24, kIconLand);
        break;
    default:
        break;
    }
}

// ---- The objects ----
class ShellPictureObject final : public IExtractImage, public IExtractIconW {
public:
    // The reference count starts at one, and that reference belongs to whoever called new.
    ShellPictureObject(int icon, std::u16string location) : m_icon(icon), m_location(std::move(location)) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        // Both bases derive from IUnknown, so one of them has to be picked for it every time: COM
        // identifies an object by that pointer. Thumbnails are offered only for the file icon;
        // folders, drives and the rest refuse IExtractImage.
        if (iid == IID_IUnknown || iid == IID_IExtractIconW) {
            *object = static_cast<IExtractIconW*>(this);
        } else if (iid == IID_IExtractImage && m_icon == SHELL_ICON_FILE) {
            *object = static_cast<IExtractImage*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    uint32_t AddRef() override { return ++m_count; }
    uint32_t Release() override {
        // The new count is kept in a local because m_count no longer exists once the object has
        // deleted itself.
        const uint32_t left = --m_count;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    // Stores the size, depth and flags that Extract works from, so it has to be called first. The
    // checks precede the assignments, so a rejected call leaves the earlier request in place.
    HRESULT GetLocation(char16_t* pathBuffer, DWORD pathUnits, DWORD*, const SIZE* size, DWORD colorDepth,
                        DWORD* flags) override {
        if (size == nullptr || size->cx <= 0 || size->cy <= 0 ||
            !ShellCopyPictureText(m_location, pathBuffer, pathUnits)) {
            return E_INVALIDARG;
        }
        m_size = *size;
        // Only two depths are produced: a request for 16 bits gives 24, and 32 or more gives 32.
        m_bitCount = colorDepth >= 32 ? 32 : 24;
        m_flags = flags != nullptr ? *flags : 0;
        // E_PENDING still means the request was stored. No background work starts here; the caller
        // runs Extract itself when it chooses.
        return (m_flags & IEIFLAG_ASYNC) != 0 ? E_PENDING : S_OK;
    }

    HRESULT Extract(HBITMAP* bitmap) override {
        if (bitmap == nullptr) {
            return E_POINTER;
        }
        *bitmap = HBITMAP();
        if (m_size.cx <= 0) {
            return E_UNEXPECTED; // GetLocation first
        }
        std::unique_ptr<TImage> picture = OpenPicture();
        int width = 0;
        int height = 0;
        if (!picture || picture->GetDimension(&width, &height) < 0 || width <= 0 || height <= 0) {
            return E_FAIL;
        }
        // Without either flag the picture is stretched to exactly the requested size.
        SIZE target = m_size;
        if (m_flags & (IEIFLAG_ASPECT | IEIFLAG_ORIGSIZE)) {
            const double scale =
                std::min(static_cast<double>(m_size.cx) / width, static_cast<double>(m_size.cy) / height);
            // A 400x300 picture in a 100x100 request scales by 0.25 to 100x75. IEIFLAG_ORIGSIZE
            // also forbids enlarging: 50x40 stays as it is, where IEIFLAG_ASPECT alone would give
            // 100x80.
            const double fit = (m_flags & IEIFLAG_ORIGSIZE) ? std::min(scale, 1.0) : scale;
            // Very thin pictures could round to nothing: 1000x2 fitted to a width of 100 has a
            // height of 0.2, which is raised to 1.
            target.cx = std::max(1L, std::lround(width * fit));
            target.cy = std::max(1L, std::lround(height * fit));
        }
        if (picture->GetPreview(target.cx, target.cy) < 0) {
            return E_FAIL;
        }
        TImage shown;
        if (!shown.Create(target.cx, target.cy, m_bitCount) || !TEffectImage::Resize(&shown, picture.get())) {
            return E_FAIL;
        }
        BITMAPINFO info{};
        info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                                          target.cx,
                                          -target.cy,
                                          1,
                                          static_cast<WORD>(m_bitCount),
                                          BI_RGB,
                                          0,
                                          0,
                                          0,
                                          0,
                                          0};
        void* bits = nullptr;
        // Ownership of this bitmap passes to the caller on success.
        HBITMAP made = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!made || bits == nullptr) {
            return E_OUTOFMEMORY;
        }
        // DIB rows are padded to four bytes: 75 pixels at 24 bits take 225 bytes and occupy 228.
        const size_t rowBytes = ((static_cast<size_t>(target.cx) * (m_bitCount / 8)) + 3) & ~size_t{3};
        // Rows are copied one at a time and without their padding, so the layout behind GetLine
        // need not match the DIB's stride.
        for (int row = 0; row < target.cy; ++row) {
            std::memcpy(static_cast<uint8_t*>(bits) + row * rowBytes, shown.GetLine(row),
                        static_cast<size_t>(target.cx) * (m_bitCount / 8));
        }
        *bitmap = made;
        return S_OK;
    }

    HRESULT GetIconLocation(UINT flags, char16_t* iconFile, UINT iconFileUnits, int* index,
                            UINT* outFlags) override {
        // The text handed out is the item's location, not an icon file. GIL_NOTFILENAME tells the
        // caller so, and it must then get the icon from Extract with the returned index.
        if (index == nullptr || outFlags == nullptr ||
            !ShellCopyPictureText(m_location, iconFile, iconFileUnits)) {
            return E_INVALIDARG;
        }
        *index = m_icon == SHELL_ICON_FOLDER && (flags & GIL_OPENICON) ? SHELL_ICON_OPEN_FOLDER : m_icon;
        *outFlags = GIL_NOTFILENAME | GIL_PERCLASS;
        return S_OK;
    }

    HRESULT Extract(const char16_t*, UINT index, HICON* large, HICON* small, UINT sizes) override {
        // The low word holds the large size and the high word the small one, with 32 and 16
        // standing in for zero. 0x00180030 asks for 48 and 24.
        const int largeSize = LOWORD(sizes) != 0 ? LOWORD(sizes) : 32;
        const int smallSize = HIWORD(sizes) != 0 ? HIWORD(sizes) : 16;
        // The index is unsigned, so a negative value converted by a caller becomes huge and is
        // rejected here too.
        if (index > static_cast<UINT>(SHELL_ICON_OPEN_FOLDER)) {
            return E_INVALIDARG;
        }
        // Either output may be null when the caller wants just one size.
        if (large != nullptr) {
            *large = ShellDrawItemIcon(static_cast<int>(index), largeSize);
        }
        if (small != nullptr) {
            *small = ShellDrawItemIcon(static_cast<int>(index), smallSize);
        }
        return S_OK;
    }

private:
    // The picture object of the file's kind, opened; null when the file is none this system reads.
    std::unique_ptr<TImage> OpenPicture() const {
        // The kind is judged from the first 4096 bytes, not from the file's extension. Shorter
        // files are fine because only the count actually read is passed on; a file that can't be
        // opened yields a count of zero.
        std::ifstream file(Os::ToNativePath(m_location), std::ios::binary);
        std::vector<char> head(4096);
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
        const size_t got = static_cast<size_t>(file.gcount());
        std::unique_ptr<TImage> picture(
            TImageGenerator::CreateInstance(head.data(), got, TImageTypeStillMask | TImageTypeMovie));
        if (!picture || picture->Open(m_location.c_str(), 1) < 0) {
            return nullptr;
        }
        return picture;
    }

    int m_icon;
    std::u16string m_location;
    // A zero width marks that GetLocation hasn't succeeded yet, which Extract checks.
    SIZE m_size{0, 0};
    int m_bitCount = 24;
    DWORD m_flags = 0;
    std::atomic<uint32_t> m_count{1};
};

} // namespace

HICON ShellDrawItemIcon(int index, int size) {
    // The size limit also bounds the canvas, whose memory grows with the square of the size.
    // Callers must be ready for a null icon, and own any icon they get.
    if (index < SHELL_ICON_FILE || index > SHELL_ICON_OPEN_FOLDER || size < 1 || size > 256) {
        return HICON();
    }
    ShellIconCanvas canvas(size);
    ShellDrawIcon(canvas, index);
    return canvas.MakeIcon();
}

namespace ShellDetail {

HRESULT CreatePictureObject(int icon, const std::u16string& location, REFIID iid, void** object) {
    auto* made = new ShellPictureObject(icon, location);
    // On success QueryInterface adds the caller's reference and the Release below drops the
    // creator's. If the interface is refused, that Release deletes the object.
    const HRESULT result = made->QueryInterface(iid, object);
    made->Release();
    return result;
}

DWORD_PTR SystemImageList(bool small) {
    // Made once and kept for the process: its users share it and never destroy it.
    static HIMAGELIST lists[2];
    static std::once_flag made;
    // The work runs once even when several threads arrive together. A list that couldn't be built
    // stays null for the life of the process, since nothing tries again.
    std::call_once(made, [] {
        for (int size : {16, 32}) {
            HIMAGELIST list =
                ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, SHELL_ICON_OPEN_FOLDER + 1, 4);
            for (int index = SHELL_ICON_FILE; list && index <= SHELL_ICON_OPEN_FOLDER; ++index) {
                HICON icon = ShellDrawItemIcon(index, size);
                // Each icon must land at the position equal to its SHELL_ICON value, because
                // callers use that value as the list index. The list keeps its own copy, so the
                // icon is destroyed either way.
                const bool added = icon && ImageList_AddIcon(list, icon) == index;
                if (icon) {
                    DestroyIcon(icon);
                }
                if (!added) {
                    ImageList_Destroy(list);
                    // Clearing the pointer ends the loop through its condition, so a partly filled
                    // list is never handed out. The other size is still attempted.
                    list = nullptr;
                }
            }
            // Slot 0 holds the 16-pixel list and slot 1 the 32-pixel one, the same order the
            // return statement relies on.
            lists[size == 16 ? 0 : 1] = list;
        }
    });
    return reinterpret_cast<DWORD_PTR>(lists[small ? 0 : 1]);
}

} // namespace ShellDetail

} // namespace Velmora
