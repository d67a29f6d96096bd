// The theme category index file: per DVD type, the default theme and the theme categories that
// Initialize selects.
#pragma once

#include "Utility/LGuid.h"

#include <optional>
#include <vector>

namespace Velmora {

class LString;

struct ThemeIndexEntry {
    LGuid defaultTheme;
    std::vector<LGuid> categories; // in the file's order; an empty piece is a null GUID
};

// The DVD type whose themes and settings Initialize configures for the type a client asks for:
// 1, 2, 4 and 8 as asked, any other (type 3 say) as type 0.
int ConfiguredDvdType(int requested);

// Parses one line "TYPE:DEFAULT-THEME:CATEGORY,CATEGORY,...": the entry when TYPE is `dvdType` in
// decimal; none for a comment ("#" first), another type, or a GUID that does not parse.
std::optional<ThemeIndexEntry> ParseThemeIndexLine(const LString& line, int dvdType);

// The first entry of `dvdType` in the file (ANSI lines; an empty line ends the reading); none when
// the file, the line or a GUID of it is missing or unreadable.
std::optional<ThemeIndexEntry> ReadThemeIndexEntry(const LString& path, int dvdType);

} // namespace Velmora
