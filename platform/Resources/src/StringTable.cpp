// Reading strings.txt.
#include "StringTable.h"

#include "FormReport.h"
#include "XmlForm.h"

#include "os/Text.h"

namespace Velmora::ResourcesDetail {

namespace {

// Works on the UTF-8 bytes before they are converted, which is sound because no byte of a
// multi-byte character equals a backslash. A backslash at the very end stays.
std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        // Steps over the escaped character too, so a doubled backslash followed by n gives one
        // backslash and an n, not a line break.
        switch (text[++i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += text[i];
            break;
        }
    }
    return out;
}

} // namespace

std::map<WORD, std::u16string> ParseStringTable(std::string_view text, std::u16string_view file) {
    std::map<WORD, std::u16string> strings;
    // Left in place, the byte order mark would count as part of the first line's id and have that
    // line refused.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    long lineNumber = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        // For a last line without a line break this goes one past the end, which ends the loop.
        start = end + 1;
        // Counted before blank lines are skipped, so that reported numbers match the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty()) {
            continue;
        }
        // Only the first tab divides the line; later ones belong to the string. Nothing after the
        // tab gives an empty string, which is kept.
        const size_t tab = line.find('\t');
        int64_t id = 0;
        if (tab == std::string_view::npos) {
            ReportMalformed(file, lineNumber, "no tab after the string id");
            continue;
        }
        const std::string_view digits = line.substr(0, tab);
        // Only plain digits get as far as ParseNumber, so a sign or a space is refused here.
        if (digits.find_first_not_of("0123456789") != std::string_view::npos ||
            !ParseNumber(digits, 1, 0xFFFF, id)) {
            ReportMalformed(file, lineNumber, "the string id is not a decimal 1 to 65535");
            continue;
        }
        std::u16string value = Os::Utf8ToUtf16(Unescape(line.substr(tab + 1)));
        // Measured in UTF-16 units after unescaping, because StringBlocks writes the length as one
        // 16-bit word.
        if (value.size() > 0xFFFF) {
            ReportMalformed(file, lineNumber, "the string is longer than 65535 units");
            continue;
        }
        // The first string of an id stays; the later one is only reported.
        if (!strings.emplace(static_cast<WORD>(id), std::move(value)).second) {
            ReportMalformed(file, lineNumber, "a second string for id " + std::to_string(id));
        }
    }
    return strings;
}

std::map<WORD, std::vector<uint8_t>> StringBlocks(const std::map<WORD, std::u16string>& strings) {
    std::map<WORD, std::vector<uint8_t>> blocks;
    auto next = strings.begin();
    while (next != strings.end()) {
        // Sixteen ids share a block, and blocks count from 1: id 100 belongs to block 7, which
        // covers 96 to 111.
        const WORD block = static_cast<WORD>(next->first / 16 + 1);
        TemplateBytes bytes;
        // Wider than WORD on purpose: the last block, 4096, ends at 65536, where a 16-bit counter
        // would wrap to 0 and never stop.
        for (uint32_t id = (block - 1u) * 16u; id < block * 16u; ++id) {
            const auto found = strings.find(static_cast<WORD>(id));
            if (found == strings.end()) {
                // Strings are found by position, so a missing id still needs its zero length. An
                // empty string looks the same in the block.
                bytes.Word(0);
                continue;
            }
            bytes.Word(static_cast<uint16_t>(found->second.size()));
            for (const char16_t unit : found->second) {
                bytes.Word(unit);
            }
            // Ends up past the block's last string. The block holds at least the string `next`
            // stood on, so the outer loop always moves on and builds each block once.
            next = std::next(found);
        }
        blocks[block] = bytes.Take();
    }
    return blocks;
}

} // namespace Velmora::ResourcesDetail
