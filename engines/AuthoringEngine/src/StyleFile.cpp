// StyleFile: reading and checking style-set files through the XML reader.
#include "StyleFile.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/Log.h"

#include <set>

namespace Velmora::AsEngine {
namespace {

// Every broken format rule ends here: the log gets the file and `what`, the attribute, element or
// rule at fault, while the exception carries only the method name. It never returns, so callers
// use the checked value straight after the test.
[[noreturn]] void Refuse(const std::u16string& path, const char16_t* what) {
    LFILE_LOG(u"StyleFile::Read - %s: %s\n", path.c_str(), what);
    throw FileReadErrorException("StyleFile::Read");
}

// A strict decimal number (digits only, at most 9 of them).
bool ParseNumber(const LString& text, int32_t& value) {
    const std::u16string& t = text.Text();
    // Nine digits give at most 999999999, which fits int32_t, so the multiplication below cannot
    // overflow. A sign, a blank or a decimal point is refused as a non-digit, so a parsed number
    // is never negative. `value` is left untouched on failure.
    if (t.empty() || t.size() > 9) {
        return false;
    }
    int32_t result = 0;
    for (char16_t unit : t) {
        if (unit < u'0' || unit > u'9') {
            return false;
        }
        result = result * 10 + (unit - u'0');
    }
    value = result;
    return true;
}

// Accepts exactly "#rrggbb" in either letter case and packs it with red in the highest of the
// three bytes: "#FF8000" becomes 0xFF8000. `rgb` is written only on success.
bool ParseColour(const LString& text, uint32_t& rgb) {
    const std::u16string& t = text.Text();
    if (t.size() != 7 || t[0] != u'#') {
        return false;
    }
    uint32_t result = 0;
    for (size_t i = 1; i < 7; ++i) {
        const char16_t c = t[i];
        uint32_t digit = 0;
        if (c >= u'0' && c <= u'9') {
            digit = static_cast<uint32_t>(c - u'0');
        } else if (c >= u'a' && c <= u'f') {
            digit = static_cast<uint32_t>(c - u'a' + 10);
        } else if (c >= u'A' && c <= u'F') {
            digit = static_cast<uint32_t>(c - u'A' + 10);
        } else {
            return false;
        }
        // Each digit moves the earlier ones up four bits, so the six digits fill the low 24 bits
        // and the top byte stays 0.
        result = (result << 4) | digit;
    }
    rgb = result;
    return true;
}

// Walks one style-set file from the root down, each method reading the element the reader stands
// on. It keeps references to the reader and the path, so both must outlive it. A broken rule
// leaves by exception, so no half-read set reaches the caller.
class Parser {
public:
    Parser(LXmlFileReader& reader, const std::u16string& path) : reader_(reader), path_(path) {}

    int32_t Number(const char16_t* name) {
        LString text;
        int32_t value = 0;
        if (!reader_.ReadAttributeString(name, text) || !ParseNumber(text, value)) {
            Refuse(path_, name);
        }
        return value;
    }

    // A missing attribute and an empty one are refused alike, so names and kinds are never empty.
    std::u16string Text(const char16_t* name) {
        LString text;
        if (!reader_.ReadAttributeString(name, text) || text.IsEmpty()) {
            Refuse(path_, name);
        }
        return text.Text();
    }

    AS_Rect Rectangle() {
        AS_Rect r{};
        r.left = Number(u"left");
        r.top = Number(u"top");
        r.right = Number(u"right");
        r.bottom = Number(u"bottom");
        // Number gives no negative values, so only the far edges need an upper limit. Left 0, top
        // 0, right 720, bottom 576 passes as the whole picture; a right of 721, or a left equal to
        // the right, is refused.
        if (r.left >= r.right || r.top >= r.bottom || r.right > kStylePictureWidth ||
            r.bottom > kStylePictureHeight) {
            Refuse(path_, u"rectangle");
        }
        return r;
    }

    uint32_t Colour(const char16_t* element) {
        if (!reader_.ReadStartElementOnlyChild(element)) {
            Refuse(path_, element);
        }
        LString text;
        uint32_t rgb = 0;
        const bool ok = reader_.ReadAttributeString(u"colour", text) && ParseColour(text, rgb);
        // A further sibling means the element was given twice. Both results are kept until the
        // element has been left, and only then judged.
        const bool single = !reader_.MoveToNextElement();
        reader_.ReadEndElement();
        if (!ok || !single) {
            Refuse(path_, element);
        }
        return rgb;
    }

    // Fills the buttons in index order, whatever their order in the file. It relies on Style
    // having checked the capacity, which sizes the vector here and limits every index.
    void Buttons(StyleDefinition& style) {
        if (!reader_.ReadStartElementOnlyChild(u"Button")) {
            Refuse(path_, u"Button");
        }
        std::vector<StyleButton> byIndex(style.capacity);
        std::set<uint32_t> seen;
        do {
            StyleButton b;
            const int32_t index = Number(u"index");
            // The range is tested before the insert, so `seen` holds only indexes from 1 to the
            // capacity, and a repeated one is refused.
            if (index < 1 || static_cast<uint32_t>(index) > style.capacity || !seen.insert(index).second) {
                Refuse(path_, u"index");
            }
            b.index = static_cast<uint32_t>(index);
            b.rect = Rectangle();
            b.up = Neighbour(u"up", style.capacity);
            b.down = Neighbour(u"down", style.capacity);
            b.leftOf = Neighbour(u"left_of", style.capacity);
            b.rightOf = Neighbour(u"right_of", style.capacity);
            // Indexes count from 1 and slots from 0: with a capacity of 3, buttons listed as 2, 3,
            // 1 go to slots 1, 2 and 0.
            byIndex[b.index - 1] = b;
        } while (reader_.MoveToNextElement());
        reader_.ReadEndElement();
        // Distinct indexes within the range that number as many as the capacity leave no slot
        // empty, so position i always holds button i + 1.
        if (seen.size() != style.capacity) {
            Refuse(path_, u"Button count");
        }
        style.buttons = std::move(byIndex);
    }

    // Accepts 0 for no neighbour, or an index up to the capacity. The neighbour may come later in
    // the file, because Buttons ends by making sure that every index exists.
    uint32_t Neighbour(const char16_t* name, uint32_t capacity) {
        const int32_t value = Number(name);
        if (static_cast<uint32_t>(value) > capacity) {
            Refuse(path_, name);
        }
        return static_cast<uint32_t>(value);
    }

    void Navigation(StyleDefinition& style) {
        if (!reader_.ReadStartElementOnlyChild(u"Navigation")) {
            // Navigation is optional: without it the style simply has an empty list.
            return;
        }
        do {
            StyleNavigation n;
            n.kind = Text(u"kind");
            if (n.kind != u"next" && n.kind != u"previous" && n.kind != u"top") {
                Refuse(path_, u"kind");
            }
            // Each kind may appear once, so a style has at most three navigation entries.
            for (const StyleNavigation& other : style.navigation) {
                if (other.kind == n.kind) {
                    Refuse(path_, u"kind");
                }
            }
            n.rect = Rectangle();
            style.navigation.push_back(n);
        } while (reader_.MoveToNextElement());
        reader_.ReadEndElement();
    }

    // The attributes are read first, while the reader still stands on the style's own element, and
    // the capacity must be known before Buttons runs. The two colours are required.
    StyleDefinition Style() {
        StyleDefinition style;
        style.name = Text(u"name");
        const int32_t columns = Number(u"columns");
        const int32_t capacity = Number(u"capacity");
        if (columns < 1 || capacity < 1 || static_cast<uint32_t>(capacity) > kStyleMaxButtons) {
            Refuse(path_, u"capacity");
        }
        style.columns = static_cast<uint32_t>(columns);
        style.capacity = static_cast<uint32_t>(capacity);
        Buttons(style);
        Navigation(style);
        style.highlightRgb = Colour(u"Highlight");
        style.selectRgb = Colour(u"Select");
        return style;
    }

    StyleSetDefinition Set() {
        // One style set per file, and it is the root element.
        if (reader_.GetElementCount(u"StyleSet") != 1 || !reader_.ReadStartElement(u"*")) {
            Refuse(path_, u"StyleSet");
        }
        LString root;
        if (!reader_.GetElementName(root) || root != u"StyleSet") {
            Refuse(path_, u"StyleSet");
        }
        StyleSetDefinition set;
        set.sourcePath = path_;
        set.name = Text(u"name");
        if (!reader_.ReadStartElementOnlyChild(u"Style")) {
            Refuse(path_, u"Style");
        }
        std::set<std::u16string> names;
        do {
            StyleDefinition style = Style();
            // Names must differ within one file only; the comparison is exact, so case counts.
            if (!names.insert(style.name).second) {
                Refuse(path_, u"duplicate style name");
            }
            set.styles.push_back(std::move(style));
        } while (reader_.MoveToNextElement());
        reader_.ReadEndElement();
        reader_.ReadEndElement();
        return set;
    }

private:
    LXmlFileReader& reader_;
    const std::u16string& path_;
};

} // namespace

// Parser borrows `reader` and `path`, and both live until the finished set is returned by value.
StyleSetDefinition ReadStyleSetFile(const std::u16string& path) {
    LXmlFileReader reader;
    reader.Open(LString(path));
    Parser parser(reader, path);
    return parser.Set();
}

} // namespace Velmora::AsEngine
