/*
 * Reads a text table of named colours from a resource into a map and answers lookups by exact
 * name. The constructor fixes the scroll bar thickness, then Load finds the resource and widens
 * its bytes, and Parse stores each entry that ScanRgb can read. The shared scheme is built once at
 * the first GetInstance call, so a resource module made current later does not change its colours.
 * When the resource is missing the map stays empty and GetColor gives 0, which is black.
 */
#include "controls/PKRColorScheme.h"

#include "Mfc/AfxWin.h"
#include "Resources/ResourceModule.h"
#include "UiRuntime/Handles.h"
#include "UiRuntime/Metrics.h"

#include <cstdint>
#include <memory>

namespace Velmora {

namespace {

constexpr int kColorTableId = 225;
constexpr int kMaxLines = 200;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

std::u16string Trim(const std::u16string& text, size_t begin, size_t end) {
    while (begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

// Reads "RGB( %d, %d, %d)" as far as it matches: blanks in the pattern take any run of white space.
// Answers how many numbers were read; those not read stay 0.
int ScanRgb(const std::u16string& value, int (&numbers)[3]) {
    static const std::u16string kStart = u"RGB(";
    // The prefix must match exactly, in capitals and with no blank before the bracket.
    if (value.compare(0, kStart.size(), kStart) != 0) {
        return 0;
    }
    size_t at = kStart.size();
    int read = 0;
    for (int& number : numbers) {
        // A comma is expected only between numbers, so the first one skips this test. "RGB(10, 20"
        // reads two numbers, and the third stays 0.
        if (read > 0) {
            while (at < value.size() && IsBlank(value[at])) {
                ++at;
            }
            if (at >= value.size() || value[at] != u',') {
                break;
            }
            ++at;
        }
        while (at < value.size() && IsBlank(value[at])) {
            ++at;
        }
        bool negative = false;
        if (at < value.size() && (value[at] == u'-' || value[at] == u'+')) {
            negative = value[at] == u'-';
            ++at;
        }
        if (at >= value.size() || value[at] < u'0' || value[at] > u'9') {
            break;
        }
        uint32_t magnitude = 0;
        while (at < value.size() && value[at] >= u'0' && value[at] <= u'9') {
            magnitude = magnitude * 10u + static_cast<uint32_t>(value[at] - u'0');
            ++at;
        }
        // Unsigned arithmetic makes too many digits wrap around instead of overflowing a signed
        // int. Parse later keeps the low byte: -1 becomes 255 and 256 becomes 0.
        number = static_cast<int>(negative ? 0u - magnitude : magnitude);
        ++read;
    }
    return read;
}

std::unique_ptr<PKRColorScheme>& PublishedScheme() {
    static std::unique_ptr<PKRColorScheme> instance;
    return instance;
}

} // namespace

PKRColorScheme* PKRColorScheme::GetInstance() {
    std::unique_ptr<PKRColorScheme>& published = PublishedScheme();
    if (!published) {
        auto made = std::make_unique<PKRColorScheme>();
        // A scheme published meanwhile is replaced by this one.
        published = std::move(made);
    }
    return published.get();
}

PKRColorScheme::PKRColorScheme() : PKRColorScheme(AfxGetResourceHandle()) {}

PKRColorScheme::PKRColorScheme(HMODULE module) {
    const int height = GetSystemMetrics(SM_CYHSCROLL);
    // Only a system value from 8 to 100 is taken; a failed query, which gives 0, ends up as 17.
    m_scrollBarThickness = height >= 8 && height <= 100 ? height : 17;
    Load(module);
}

PKRColorScheme::~PKRColorScheme() = default;

void PKRColorScheme::Load(HMODULE module) {
    if (!module) {
        return;
    }
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kColorTableId), u"ColorDef");
    if (!found) {
        return;
    }
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const unsigned char*>(loaded ? LockResource(loaded) : nullptr);
    // The size bounds the text, since resource data need not end in a zero.
    const DWORD size = SizeofResource(module, found);
    if (!bytes || size == 0) {
        return;
    }
    // 8-bit text of the ANSI code page, which is Latin-1 here.
    std::u16string text(bytes, bytes + size);
    Parse(text);
}

// Goes on line by line even where a value runs over the line end. For "A=RGB(1,2,3)" without a
// semicolon, followed by the line "B=RGB(4,5,6);", the value of A reaches to the semicolon of B,
// ScanRgb still takes 1, 2, 3 from its front, and B is then read as a line of its own. Comment
// lines count towards the limit too.
void PKRColorScheme::Parse(const std::u16string& text) {
    size_t at = 0;
    for (int lines = 0; at < text.size() && lines < kMaxLines;) {
        while (at < text.size() && IsBlank(text[at])) {
            ++at;
        }
        if (at >= text.size()) {
            break;
        }
        ++lines;
        size_t lineEnd = text.find(u'\n', at);
        if (lineEnd == std::u16string::npos) {
            lineEnd = text.size();
        }
        // The length test looks at what is left of the whole text, not of this line, so short
        // lines are dropped only at the very end.
        const bool skipped = text.compare(at, 2, u"//") == 0 || text.size() - at <= 6;
        const size_t equals = skipped ? std::u16string::npos : text.find(u'=', at);
        if (equals != std::u16string::npos && equals < lineEnd) {
            // The value runs to the next ";", on this line or a later one.
            const size_t semicolon = text.find(u';', equals + 1);
            if (semicolon != std::u16string::npos) {
                const std::u16string name = Trim(text, at, equals);
                const std::u16string value = Trim(text, equals + 1, semicolon);
                int rgb[3] = {0, 0, 0};
                if (!name.empty() && !value.empty() && ScanRgb(value, rgb) > 0) {
                    // A name that occurs twice keeps its last colour.
                    m_colors[name] = RGB(static_cast<uint8_t>(rgb[0]), static_cast<uint8_t>(rgb[1]),
                                         static_cast<uint8_t>(rgb[2]));
                }
            }
        }
        at = lineEnd == text.size() ? lineEnd : lineEnd + 1;
    }
}

COLORREF PKRColorScheme::GetColor(const char16_t* name) const {
    if (!name) {
        return 0;
    }
    auto found = m_colors.find(name);
    return found == m_colors.end() ? 0 : found->second;
}

// The reference stays good when other names are added, because a std::map does not move its
// elements.
COLORREF& PKRColorScheme::Entry(const std::u16string& name) {
    return m_colors[name];
}

} // namespace Velmora
