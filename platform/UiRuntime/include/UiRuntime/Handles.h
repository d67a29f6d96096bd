// The UI runtime's handles (windows, device contexts, drawing objects, bitmaps, menus, icons, regions, hooks,
// monitors, input contexts) and the COLORREF colour.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Velmora {

// A 32-bit handle value: process slot (bits 26..31), table index (bits 10..25) and generation
// (bits 0..9). Zero is the null handle. A handle whose object was destroyed keeps its value but no
// longer names anything: every call refuses it. The tag keeps the kinds apart at compile time.
template <typename Tag>
class UiHandle {
public:
    constexpr UiHandle() = default;
    constexpr UiHandle(std::nullptr_t) {}
    constexpr explicit UiHandle(uint32_t value) : m_value(value) {}
    // Any typed handle converts to the generic object handle and back (Win32's casts).
    template <typename Other>
    constexpr explicit UiHandle(UiHandle<Other> other) : m_value(other.Value()) {}

    constexpr uint32_t Value() const { return m_value; }
    constexpr explicit operator bool() const { return m_value != 0; }
    constexpr bool operator==(const UiHandle& other) const = default;

private:
    uint32_t m_value = 0;
};

struct WindowTag;
struct DcTag;
struct GdiObjectTag;
struct BrushTag;
struct PenTag;
struct FontTag;
struct MenuTag;
struct IconTag;
struct RegionTag;
struct BitmapTag;
struct HookTag;
struct MonitorTag;
struct InputContextTag;

using HWND = UiHandle<WindowTag>;
using HDC = UiHandle<DcTag>;
using HGDIOBJ = UiHandle<GdiObjectTag>;
using HBRUSH = UiHandle<BrushTag>;
using HPEN = UiHandle<PenTag>;
using HFONT = UiHandle<FontTag>;
// A menu, or (for a child window) its control id: HMENU(id).
using HMENU = UiHandle<MenuTag>;
using HICON = UiHandle<IconTag>;
using HCURSOR = HICON;
using HRGN = UiHandle<RegionTag>;
using HBITMAP = UiHandle<BitmapTag>;
using HHOOK = UiHandle<HookTag>;
using HMONITOR = UiHandle<MonitorTag>;
using HIMC = UiHandle<InputContextTag>;

// A colour 0x00BBGGRR.
using COLORREF = uint32_t;

constexpr COLORREF RGB(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) | (static_cast<COLORREF>(blue) << 16);
}
constexpr uint8_t GetRValue(COLORREF colour) { return static_cast<uint8_t>(colour & 0xFF); }
constexpr uint8_t GetGValue(COLORREF colour) { return static_cast<uint8_t>((colour >> 8) & 0xFF); }
constexpr uint8_t GetBValue(COLORREF colour) { return static_cast<uint8_t>((colour >> 16) & 0xFF); }

} // namespace Velmora
