// Reading DLGTEMPLATE and DLGTEMPLATEEX, bounded by the template's size.
#include "DialogTemplate.h"

#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"

#include <array>
#include <cstring>

namespace Velmora::Controls {

namespace {

// Turns the bytes of a dialog template into a DialogLayout, moving forward through a cursor that
// checks the remaining size before it copies. The first read that does not fit clears a flag that
// stays cleared; later reads then yield zeros and empty texts, so the parsing runs on unchecked
// and looks at the flag once per item and once at the end. Both template formats take the same
// path, and one value settled from the first two words picks the fields that differ.
class Reader {
public:
    Reader(const uint8_t* bytes, size_t size) : m_bytes(bytes), m_size(size) {}

    bool Ok() const { return m_ok; }
    template <typename T> T Read() {
        T value{};
        if (!m_ok || m_size - m_at < sizeof(T) || m_at > m_size) {
            m_ok = false;
            return value;
        }
        // Copied with memcpy because a field need not lie at an address aligned for T.
        std::memcpy(&value, m_bytes + m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    // A zero-ended UTF-16 text.
    std::u16string Text() {
        std::u16string text;
        for (;;) {
            char16_t unit = Read<char16_t>();
            // A failed read also gives zero. A text cut off by the end returns what was gathered
            // so far, with Ok() false.
            if (!m_ok || unit == 0) {
                return text;
            }
            text += unit;
        }
    }
    // A text or an ordinal (0xFFFF and a WORD); `ordinal` set for the latter.
    std::u16string TextOrOrdinal(WORD& ordinal) {
        ordinal = 0;
        // Peek leaves the position alone, so a text that is no ordinal is still whole for Text().
        if (Peek() == 0xFFFF) {
            Read<WORD>();
            ordinal = Read<WORD>();
            return {};
        }
        return Text();
    }
    WORD Peek() {
        WORD value = 0;
        if (m_ok && m_at <= m_size && m_size - m_at >= sizeof value) {
            std::memcpy(&value, m_bytes + m_at, sizeof value);
        }
        return value;
    }
    void Skip(size_t count) {
        if (!m_ok || m_at > m_size || m_size - m_at < count) {
            m_ok = false;
            return;
        }
        m_at += count;
    }
    void AlignDword() {
        // Alignment goes by the real address, not by the offset in the template: bytes at 0x1002
        // with 8 read stand at 0x100A, which gives a pad of 2.
        const uintptr_t address = reinterpret_cast<uintptr_t>(m_bytes) + m_at;
        const size_t pad = (4 - address % 4) % 4;
        if (m_size - m_at < pad) {
            m_at = m_size; // nothing follows
            return;
        }
        m_at += pad;
    }
    std::vector<uint8_t> Bytes(size_t count) {
        std::vector<uint8_t> out;
        if (!m_ok || m_size - m_at < count) {
            m_ok = false;
            return out;
        }
        out.assign(m_bytes + m_at, m_bytes + m_at + count);
        m_at += count;
        return out;
    }

private:
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_at = 0;
    bool m_ok = true;
};

std::u16string ClassOfOrdinal(WORD ordinal) {
    // The order matters: the ordinal less 0x80 is the index, so 0x82 gives WC_STATICW.
    static const std::array<const char16_t*, 6> kClasses = {WC_BUTTONW,  WC_EDITW,      WC_STATICW,
                                                            WC_LISTBOXW, WC_SCROLLBARW, WC_COMBOBOXW};
    if (ordinal >= 0x80 && ordinal < 0x80 + kClasses.size()) {
        return kClasses[ordinal - 0x80];
    }
    return {}; // an unknown ordinal names no class
}

} // namespace

std::optional<DialogLayout> ReadDialogTemplate(const void* bytes, size_t size) {
    if (!bytes) {
        return std::nullopt;
    }
    Reader in(static_cast<const uint8_t*>(bytes), size);
    DialogLayout dialog;
    // The extended format begins with the words 1 and 0xFFFF. The probe is a copy, so looking at
    // the second word leaves `in` at the start.
    const bool extended = in.Peek() == 1 && [&] {
        Reader probe = in;
        probe.Read<WORD>();
        return probe.Read<WORD>() == 0xFFFF;
    }();
    WORD count = 0;
    if (extended) {
        in.Read<WORD>();  // dlgVer
        in.Read<WORD>();  // signature
        in.Read<DWORD>(); // help id
        dialog.exStyle = in.Read<DWORD>();
        dialog.style = in.Read<DWORD>();
    } else {
        dialog.style = in.Read<DWORD>();
        dialog.exStyle = in.Read<DWORD>();
    }
    count = in.Read<WORD>();
    dialog.x = in.Read<int16_t>();
    dialog.y = in.Read<int16_t>();
    dialog.cx = in.Read<int16_t>();
    dialog.cy = in.Read<int16_t>();
    WORD ordinal = 0;
    in.TextOrOrdinal(ordinal); // the menu: dialogs of this suite have none
    dialog.className = in.TextOrOrdinal(ordinal);
    dialog.caption = in.Text();
    if (dialog.style & (DS_SETFONT | DS_FIXEDSYS)) {
        dialog.pointSize = in.Read<WORD>();
        if (extended) {
            dialog.weight = in.Read<WORD>();
            dialog.italic = in.Read<uint8_t>() != 0;
            in.Read<uint8_t>(); // character set
        }
        dialog.face = in.Text();
    }
    // The count comes from the template itself, so Ok() ends the loop too when the count promises
    // more items than the bytes hold.
    for (WORD i = 0; i < count && in.Ok(); ++i) {
        in.AlignDword();
        DialogItem item;
        if (extended) {
            in.Read<DWORD>(); // help id
            item.exStyle = in.Read<DWORD>();
            item.style = in.Read<DWORD>();
        } else {
            item.style = in.Read<DWORD>();
            item.exStyle = in.Read<DWORD>();
        }
        item.x = in.Read<int16_t>();
        item.y = in.Read<int16_t>();
        item.cx = in.Read<int16_t>();
        item.cy = in.Read<int16_t>();
        item.id = extended ? in.Read<DWORD>() : in.Read<WORD>();
        WORD classOrdinal = 0;
        item.className = in.TextOrOrdinal(classOrdinal);
        if (classOrdinal != 0) {
            item.className = ClassOfOrdinal(classOrdinal);
        }
        item.text = in.TextOrOrdinal(item.textOrdinal);
        const WORD extra = in.Read<WORD>();
        // A stored size of 6 yields 4 data bytes in the plain format and 6 in the extended one.
        if (extra > 0) {
            // DLGTEMPLATE counts the size word itself; DLGTEMPLATEEX does not.
            item.data = in.Bytes(extended ? extra : static_cast<size_t>(extra > 2 ? extra - 2 : 0));
        }
        if (in.Ok()) {
            dialog.items.push_back(std::move(item));
        }
    }
    // A failure at any point discards the whole layout, so no caller gets a partly read dialog.
    if (!in.Ok()) {
        return std::nullopt;
    }
    return dialog;
}

} // namespace Velmora::Controls
