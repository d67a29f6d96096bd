// The theme category index file's lines.
#include "ThemeIndexFile.h"

#include "CoreKit/LFileReader.h"
#include "CoreKit/LString.h"

#include <exception>
#include <string>

namespace Velmora {
namespace {

// Picks the entry for one DVD type out of the theme index's text lines. ReadThemeIndexEntry hands
// the lines one by one to ParseThemeIndexLine, which compares the type before it parses a GUID
// through GuidOf. A GUID that does not parse throws there and is caught in the line parser, so
// such a line counts as no match and the reading goes on with the next one.
LGuid GuidOf(const std::u16string& text) {
    LGuid guid;
    guid.SetGuid(LString(text)); // throws for text that is not a GUID; empty text is the null GUID
    return guid;
}

} // namespace

int ConfiguredDvdType(int requested) {
    return requested == 1 || requested == 2 || requested == 4 || requested == 8 ? requested : 0;
}

std::optional<ThemeIndexEntry> ParseThemeIndexLine(const LString& line, int dvdType) {
    const std::u16string text = line.GetString();
    if (text.empty() || text[0] == u'#') {
        return std::nullopt;
    }
    const std::string type = std::to_string(dvdType);
    const size_t typeEnd = text.find(u':');
    // The type is compared as text, so "01:" does not match type 1. A line without a colon is no
    // entry.
    if (typeEnd == std::u16string::npos || text.substr(0, typeEnd) != std::u16string(type.begin(), type.end())) {
        return std::nullopt;
    }
    const size_t themeEnd = text.find(u':', typeEnd + 1);
    try {
        ThemeIndexEntry entry;
        entry.defaultTheme = GuidOf(text.substr(typeEnd + 1, themeEnd == std::u16string::npos
                                                                 ? std::u16string::npos
                                                                 : themeEnd - typeEnd - 1));
        // Without a second colon the rest of the line is the default theme and the categories stay
        // empty.
        if (themeEnd != std::u16string::npos) {
            const std::u16string list = text.substr(themeEnd + 1);
            // Pieces between commas, the last one too; an empty one between two commas counts.
            for (size_t from = 0; from < list.size();) {
                const size_t comma = list.find(u',', from);
                const size_t to = comma == std::u16string::npos ? list.size() : comma;
                entry.categories.push_back(GuidOf(list.substr(from, to - from)));
                if (comma == std::u16string::npos) {
                    break;
                }
                // "A,,B" gives A, the null GUID and B. After "A," the next start equals the list's
                // size, so the loop ends with A alone.
                from = comma + 1;
            }
        }
        return entry;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<ThemeIndexEntry> ReadThemeIndexEntry(const LString& path, int dvdType) {
    try {
        LFileReader reader;
        if (path.IsEmpty() || !reader.Open(path.GetString())) {
            return std::nullopt;
        }
        LString line;
        while (reader.ReadAsciiTextLine(line)) {
            if (auto entry = ParseThemeIndexLine(line, dvdType)) {
                return entry;
            }
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace Velmora
