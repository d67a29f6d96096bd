// Draws one row of the picker's list views on a recording context and prints where its parts went.
#include "browser/PKRItemRenderer.h"
#include "browser/PKRViewItemKinds.h"
#include "browser/PKRViewRow.h"
#include "controls/PKRResourceScope.h"
#include "controls/UIColumnHeader.h"
#include "sources/PKRPropertySet.h"

#include "TBaseU/TImage.h"
#include "UiRuntime/GdiObserver.h"
#include "os/Text.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace Velmora;

// Fontconfig keeps its configuration for the process's life; the leak checker of sanitized builds is
// told so.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its exact C name, hence the C linkage and the place
    // outside the unnamed namespace.
    return "leak:libfontconfig.so\n";
}

namespace {

// Collects the rectangles of FillRect calls in drawing order and ignores other calls. It is
// attached to a device context by pointer, so it must be detached before it goes out of scope. The
// size test guards the four reads.
struct Fills : GdiObserver {
    void OnGdiCall(const GdiCall& call) override {
        if (call.name == u"FillRect" && call.numbers.size() >= 4) {
            rects.push_back(RECT{call.numbers[0], call.numbers[1], call.numbers[2], call.numbers[3]});
        }
    }
    std::vector<RECT> rects;
};

// Accepts a text only if all of it is a number: "12px" stops at the p and fails, and so does an
// empty text. Hex is read as unsigned, so all 64 bits can be given; a leading zero alone does not
// mean octal, "010" is 10. `value` may be changed even when the result is false.
bool ParseNumber(const std::string& text, long long& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    value = hex ? static_cast<long long>(std::strtoull(text.c_str(), &end, 16))
                : std::strtoll(text.c_str(), &end, 10);
    return end != nullptr && *end == 0;
}

// The ids whose text SetTyped splits at bars and stores as a string list.
bool IsListId(int32_t id) {
    static const int32_t lists[] = {106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116,   117,  118,
                                    119, 120, 126, 130, 142, 144, 198, 209, 297, 599, 11222, 11225};
    for (int32_t list : lists) {
        if (list == id) {
            return true;
        }
    }
    return false;
}

// Stores `text` under `id` with the type of the picker's vocabulary; false when it does not read.
bool SetTyped(PKRPropertySet& set, int32_t id, const std::string& text) {
    const std::u16string wide = Os::Utf8ToUtf16(text);
    // The ids from 0x8F000001 up are negative as int32_t, so they are compared in unsigned form.
    const uint32_t unsignedId = static_cast<uint32_t>(id);
    long long number = 0;
    if (IsListId(id)) {
        std::vector<std::u16string> values;
        size_t start = 0;
        // The piece is added before the end test, so the last one is kept and there is at least
        // one: "a|b" gives two values, "a|" gives "a" and an empty one, and an empty text gives
        // one empty value.
        while (true) {
            const size_t bar = wide.find(u'|', start);
            values.push_back(
                wide.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start));
            if (bar == std::u16string::npos) {
                break;
            }
            start = bar + 1;
        }
        return set.SetStringList(id, &values);
    }
    // Booleans are given as numbers, any nonzero one being true; a word such as "true" does not
    // parse and is refused.
    if (unsignedId == 0x8F000001u || unsignedId == 0x8F000032u || unsignedId == 0x8F0005DCu) {
        return ParseNumber(text, number) && set.SetBool(id, number != 0);
    }
    if (unsignedId >= 0x8F0003E8u && unsignedId <= 0x8F0003EAu) {
        if (!ParseNumber(text, number)) {
            return false;
        }
        // The number is the whole 64-bit file time, split into halves: 0x100000002 gives low 2 and
        // high 1.
        Os::FileTime time{};
        time.dwLowDateTime = static_cast<uint32_t>(static_cast<unsigned long long>(number) & 0xFFFFFFFFu);
        time.dwHighDateTime = static_cast<uint32_t>(static_cast<unsigned long long>(number) >> 32);
        return set.SetFileTime(id, &time);
    }
    if (unsignedId == 0x8F0003EBu || unsignedId == 0x8F0003EDu) {
        return ParseNumber(text, number) && set.SetInt64(id, number);
    }
    return set.SetString(id, wide);
}

// Ids below -1000 print as eight hex digits, the form they are typed in: -1895825407 becomes
// 0x8F000001. Other ids, small negative ones included, print in decimal.
std::string IdText(int32_t id) {
    char buffer[32];
    if (id < -1000) {
        std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(id));
    } else {
        std::snprintf(buffer, sizeof buffer, "%d", id);
    }
    return buffer;
}

// Leaves the line open, so that callers can add a text or just the line end.
void PrintRect(const char* what, const RECT& r) {
    std::printf("%s %d %d %d %d", what, r.left, r.top, r.right, r.bottom);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: PickerRowDump VIEW W H [--selected] [--column ID,WIDTH,ALIGN]... ID=TEXT...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        return Usage();
    }
    long long view = 0, width = 0, height = 0;
    // Sizes are held to 1 to 4096 before anything is allocated, so the later casts to int lose
    // nothing.
    if (!ParseNumber(argv[1], view) || !ParseNumber(argv[2], width) || !ParseNumber(argv[3], height) ||
        width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        return Usage();
    }
    bool selected = false;
    UIColumnModel columns;
    // Deleted here only on the error returns of the argument loop. After that the pointer goes to
    // the view item's constructor and main no longer touches it.
    auto* properties = new PKRPropertySet();
    for (int i = 4; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--selected") {
            selected = true;
        } else if (argument == "--column" && i + 1 < argc) {
            const std::string spec = argv[++i];
            const size_t first = spec.find(',');
            // The search for the second comma is skipped when there is no first one, as npos + 1
            // would wrap to 0. For "106,80,1" the commas are at 3 and 6, so the width is the two
            // characters from 4.
            const size_t second = first == std::string::npos ? first : spec.find(',', first + 1);
            long long id = 0, columnWidth = 0, align = 0;
            if (second == std::string::npos || !ParseNumber(spec.substr(0, first), id) ||
                !ParseNumber(spec.substr(first + 1, second - first - 1), columnWidth) ||
                !ParseNumber(spec.substr(second + 1), align)) {
                delete properties;
                return Usage();
            }
            columns.AddColumn(UIHeaderColumn{static_cast<uint32_t>(id), static_cast<int>(columnWidth), u"",
                                             static_cast<uint32_t>(align)});
        } else {
            // Only the first equals sign splits, so the text may hold more of them. An option that
            // is unknown or lacks its value also lands here and, having no equals sign, ends in
            // the usage message.
            const size_t equals = argument.find('=');
            long long id = 0;
            if (equals == std::string::npos || !ParseNumber(argument.substr(0, equals), id) ||
                !SetTyped(*properties, static_cast<int32_t>(id), argument.substr(equals + 1))) {
                delete properties;
                return Usage();
            }
        }
    }
    // Makes sure the item is built from a set that has a contents URL, even when the command line
    // names none.
    if (!properties->Exists(PKRPropertyId::ContentsUrl)) {
        properties->SetString(PKRPropertyId::ContentsUrl, u"file:///C:/row");
    }

    // Declared before the renderer, the row and the image, so it is destroyed after them.
    PKRResourceScope scope;
    PKRViewItem* item = nullptr;
    // View 6 gets a title item whatever the class code; in other views the class code chooses
    // between a folder and a file item.
    if (view == 6) {
        item = new PKRTitleViewItem(nullptr, properties, HWND(), nullptr, false);
    } else if (PKRIsFolderClassCode(properties->GetValueAsText(PKRPropertyId::ClassCode))) {
        item = new PKRFolderViewItem(nullptr, properties, HWND(), nullptr);
    } else {
        item = new PKRFileViewItem(nullptr, properties, HWND(), nullptr, false);
    }
    // This reference is held until the row is gone and is given back at the end of main.
    item->AddRef();
    // The renderer is given the address of `columns`, which is declared earlier and so outlives
    // it.
    const std::unique_ptr<PKRItemRenderer> made =
        PKRCreateItemRenderer(PKRRendererKindForView(static_cast<int>(view)), &columns);
    PKRItemRenderer* renderer = made.get();
    PKRRowFactory factory;
    std::unique_ptr<PKRViewRow> row(factory.CreateRow(item));
    row->SetRenderer(renderer);
    row->SetSelected(selected);
    // The cell starts at 0,0, so the printed coordinates are relative to the row's corner.
    const RECT cell{0, 0, static_cast<int>(width), static_cast<int>(height)};
    row->SetRect(cell);

    TImage target;
    target.Create(static_cast<int>(width), static_cast<int>(height), 24);
    Fills fills;
    // The observer is attached for the Draw call alone, so the layout made later on the same
    // device context adds no fills.
    SetGdiObserver(target.GetDC(), &fills);
    renderer->Draw(*row, &target, cell, cell, 0, 0);
    SetGdiObserver(target.GetDC(), nullptr);

    for (const RECT& fill : fills.rects) {
        PrintRect("fill", fill);
        std::printf("\n");
    }
    const PKRRowLayout layout = renderer->Layout(*row, target.GetDC(), cell);
    PrintRect("picture", renderer->PictureBox(*row, layout));
    std::printf("\n");
    // Boxes come from the layout and words from the row's text cache, read after drawing. A text
    // without a cell in the cache is left out.
    for (const PKRTextPlacement& text : layout.texts) {
        PKRTextCell* drawn = row->TextCache().FindCell(text.id);
        if (drawn == nullptr) {
            continue;
        }
        PrintRect(("text " + IdText(text.id)).c_str(), text.box);
        // A nonzero shortenedFor selects the shortened text, so the line shows that form and not
        // the full one.
        const std::u16string& shown = drawn->shortenedFor != 0 ? drawn->shortened : drawn->text;
        std::printf(" %s\n", Os::Utf16ToUtf8(shown).c_str());
    }
    if (layout.hasLabel) {
        PrintRect("label", layout.label);
        std::printf(" %s\n", Os::Utf16ToUtf8(layout.labelText).c_str());
        for (const auto& control : row->Children()) {
            PrintRect(("control " + Os::Utf16ToUtf8(control->GetName())).c_str(), control->GetRect());
            std::printf("\n");
        }
    }
    // The cast gives null for other kinds of row, so audio entries are printed for title rows
    // only.
    if (auto* titleRow = dynamic_cast<PKRTitleRow*>(row.get())) {
        for (const std::u16string& entry : titleRow->AudioBox()->Entries()) {
            std::printf("entry %s\n", Os::Utf16ToUtf8(entry).c_str());
        }
    }
    // The row was created from the item, so it is destroyed before the item's reference is
    // released; left to the end of main, it would go after it.
    row.reset();
    item->Release();
    return 0;
}
