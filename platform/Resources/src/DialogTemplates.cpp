// Building DLGTEMPLATEEX templates from dialogs.xml.
#include "DialogTemplates.h"

#include "os/Text.h"

#include <array>

namespace Velmora::ResourcesDetail {

namespace {

// Turns each dialog element into the bytes of a dialog template. ParseDialogs passes WriteDialog
// to the shared form reader; WriteDialog checks the dialog's attributes, writes the header and
// then lets WriteControl append each child to the same buffer. The order of the write calls is the
// binary layout, so moving one changes what a reader sees. Both writers finish their checks before
// their first write, because nothing is taken back out of the buffer.
constexpr uint32_t kDsSetFont = 0x40;
constexpr uint32_t kDefaultDialogStyle = 0x80C80080;  // DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
constexpr uint32_t kDefaultControlStyle = 0x50000000; // WS_CHILD | WS_VISIBLE
constexpr uint16_t kFontWeight = 400;
constexpr uint8_t kDefaultCharset = 1;
// Positions and sizes are signed 16-bit fields in the template; checking against these limits is
// what lets WriteGeometry narrow the values without loss.
constexpr int64_t kShortMin = -32768;
constexpr int64_t kShortMax = 32767;

struct Geometry {
    int64_t x = 0;
    int64_t y = 0;
    int64_t cx = 0;
    int64_t cy = 0;
};

// Passes no default for the four numbers, so a missing one fails just as an out-of-range one does.
// The checks stop at the first failure, which leaves the later fields at 0.
bool ReadGeometry(const XmlEntry& entry, Geometry& geometry) {
    return entry.Number("x", kShortMin, kShortMax, std::nullopt, geometry.x) &&
           entry.Number("y", kShortMin, kShortMax, std::nullopt, geometry.y) &&
           entry.Number("cx", kShortMin, kShortMax, std::nullopt, geometry.cx) &&
           entry.Number("cy", kShortMin, kShortMax, std::nullopt, geometry.cy);
}

void WriteGeometry(TemplateBytes& out, const Geometry& geometry) {
    out.Short(static_cast<int16_t>(geometry.x));
    out.Short(static_cast<int16_t>(geometry.y));
    out.Short(static_cast<int16_t>(geometry.cx));
    out.Short(static_cast<int16_t>(geometry.cy));
}

// The atom of a standard control class, 0 for another class.
uint16_t ClassAtom(std::u16string_view name) {
    // The order is part of the format, because the index is added to 0x0080: Button at 0 gives
    // 0x0080, ComboBox at 5 gives 0x0085.
    static const std::array<const char16_t*, 6> kClasses = {u"Button",  u"Edit",      u"Static",
                                                            u"ListBox", u"ScrollBar", u"ComboBox"};
    for (size_t i = 0; i < kClasses.size(); ++i) {
        if (Os::CompareNoCase(name, kClasses[i]) == 0) {
            return static_cast<uint16_t>(0x0080 + i);
        }
    }
    return 0;
}

// The control's DLGITEMTEMPLATEEX appended to `items` on a DWORD boundary; false, with nothing
// written, when it is malformed (reported).
bool WriteControl(const XmlEntry& control, TemplateBytes& items) {
    if (control.Name() != "control") {
        control.Report("unknown element; it is left out");
        return false;
    }
    int64_t id = 0;
    int64_t style = 0;
    int64_t exStyle = 0;
    Geometry geometry;
    const std::u16string className = control.Text("class");
    // The id may be -1, the usual id of static controls; the cast below stores it as 0xFFFFFFFF,
    // the same bits as 4294967295.
    if (!control.OnlyAttributes({"id", "class", "x", "y", "cx", "cy", "style", "exstyle", "text"}) ||
        !control.Number("id", -1, 0xFFFFFFFF, std::nullopt, id) || !ReadGeometry(control, geometry) ||
        !control.Number("style", 0, 0xFFFFFFFF, kDefaultControlStyle, style) ||
        !control.Number("exstyle", 0, 0xFFFFFFFF, 0, exStyle)) {
        return false;
    }
    if (className.empty()) {
        control.Report("no class");
        return false;
    }
    // The texts before this point have any length, so the padding goes in here, in front of the
    // item. It follows the checks so that a rejected control adds no padding either.
    items.Align();
    items.Dword(0); // help id
    items.Dword(static_cast<uint32_t>(exStyle));
    items.Dword(static_cast<uint32_t>(style));
    WriteGeometry(items, geometry);
    items.Dword(static_cast<uint32_t>(id));
    const uint16_t atom = ClassAtom(className);
    if (atom != 0) {
        // 0xFFFF says that an atom follows; without it a reader would take the word as the first
        // character of a class name.
        items.Word(0xFFFF);
        items.Word(atom);
    } else {
        items.Text(className);
    }
    items.Text(control.Text("text"));
    items.Word(0); // no creation data
    return true;
}

// The dialog's template; false when the dialog itself is malformed (reported).
bool WriteDialog(const XmlEntry& dialog, FormResource& resource) {
    int64_t style = 0;
    int64_t exStyle = 0;
    int64_t size = 0;
    Geometry geometry;
    if (!dialog.OnlyAttributes({"id", "x", "y", "cx", "cy", "style", "exstyle", "caption", "font", "size"}) ||
        !dialog.Key("id", resource.name) || !ReadGeometry(dialog, geometry) ||
        !dialog.Number("style", 0, 0xFFFFFFFF, kDefaultDialogStyle, style) ||
        !dialog.Number("exstyle", 0, 0xFFFFFFFF, 0, exStyle) || !dialog.Number("size", 1, 0x7FFF, 8, size)) {
        return false;
    }
    const std::optional<std::string> font = dialog.Attribute("font");
    if (font.has_value()) {
        // Must happen before the style is written, since this bit tells a reader whether font
        // fields follow the caption. The default 0x80C80080 becomes 0x80C800C0.
        style |= kDsSetFont;
    }
    TemplateBytes out;
    out.Word(1);      // dlgVer
    out.Word(0xFFFF); // signature
    out.Dword(0);     // help id
    out.Dword(static_cast<uint32_t>(exStyle));
    out.Dword(static_cast<uint32_t>(style));
    // Bytes ahead of the count: two words, then three double words, 2 + 2 + 4 + 4 + 4 = 16. A
    // field added before the count moves this offset.
    constexpr size_t kCountOffset = 16;
    out.Word(0); // the count, once the controls are known
    WriteGeometry(out, geometry);
    out.Word(0); // no menu
    out.Word(0); // the standard dialog class
    out.Text(dialog.Text("caption"));
    // Tests the style and not the font attribute, because the XML style may carry the bit by
    // itself; the fields must then be there, or a reader would take the first control for them.
    if ((style & kDsSetFont) != 0) {
        out.Word(static_cast<uint16_t>(size));
        out.Word(kFontWeight);
        out.Byte(0); // not italic
        out.Byte(kDefaultCharset);
        out.Text(font.has_value() ? Os::Utf8ToUtf16(*font) : std::u16string(u"MS Shell Dlg"));
    }
    uint16_t count = 0;
    for (const XmlEntry& control : dialog.Children()) {
        // The count field has 16 bits; one more control would wrap it to 0.
        if (count == 0xFFFF) {
            control.Report("more than 65535 controls; it is left out");
        } else if (WriteControl(control, out)) {
            // Counts written controls only, so the patched count matches the items in the buffer
            // even when some children were rejected.
            ++count;
        }
    }
    out.PatchWord(kCountOffset, count);
    resource.bytes = out.Take();
    return true;
}

} // namespace

std::vector<FormResource> ParseDialogs(std::string_view xml, std::u16string_view file) {
    return ReadFormResources(xml, file, "dialogs", "dialog", WriteDialog);
}

} // namespace Velmora::ResourcesDetail
