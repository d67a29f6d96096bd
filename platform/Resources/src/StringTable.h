// The string table of a module folder (strings.txt) and its RT_STRING blocks.
#pragma once

#include "os/Win32Types.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Velmora::ResourcesDetail {

// Reads `text`, the bytes of `file`: one string a line, "<id><TAB><text>" with id 1 to 65535 in
// decimal, the text in UTF-8 with the escapes \n \r \t \\ (a backslash before any other character
// stands for that character; a last lone backslash for itself). Lines end with LF or CR LF; a UTF-8
// byte order mark at the start is skipped; empty lines are passed over. A line without a tab, with
// another id, a second line for an id, or a text over 65535 units is reported and left out.
std::map<WORD, std::u16string> ParseStringTable(std::string_view text, std::u16string_view file);

// The RT_STRING blocks of `strings`: block n (from 1) holds ids (n - 1) x 16 to n x 16 - 1, each as
// a 16-bit length and that many units (0 for an id without a string).
std::map<WORD, std::vector<uint8_t>> StringBlocks(const std::map<WORD, std::u16string>& strings);

} // namespace Velmora::ResourcesDetail
