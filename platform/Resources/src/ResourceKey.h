// The key of a resource type or name: a 16-bit number, or a text in upper case.
#pragma once

#include "os/Win32Types.h"

#include <compare>
#include <string>
#include <string_view>

namespace Velmora::ResourcesDetail {

struct ResourceKey {
    WORD id = 0;         // the number, when `name` is empty
    std::u16string name; // the text with ASCII letters in upper case

    bool IsNumber() const { return name.empty(); }
    auto operator<=>(const ResourceKey&) const = default;
    bool operator==(const ResourceKey&) const = default;
};

// The key of a text as a file or table names it: "#<number>" or a plain decimal 1 to 65535 without
// leading zeros is that number; any other non-empty text is a name. False for an empty text and for
// "#" followed by anything but such a number.
bool KeyFromText(std::u16string_view text, ResourceKey& key);
// The key a caller gives: a MAKEINTRESOURCEW number (not 0) or a text, read as a table's text is
// except that a plain decimal stays a name, as Win32 reads it. False for null, 0 and "".
bool KeyFromArgument(const char16_t* argument, ResourceKey& key);

} // namespace Velmora::ResourcesDetail
