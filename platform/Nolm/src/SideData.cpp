// SideData: the side file's lines turned into entries of properties.
#include "SideData.h"

#include "Nolm/NolmInterfaces.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace Velmora::NolmStandIn {

namespace {

// The limit is inclusive: ReadSideData still reads a file of exactly 16777216 bytes and refuses
// one byte more.
constexpr std::streamoff kLargestFile = 16 * 1024 * 1024;

// The token has to be a number to its last character, so "12x" gives none. The base is chosen here
// rather than by strtoll, which keeps "010" at ten instead of octal eight.
std::optional<int64_t> WholeNumber(const std::string& token) {
    if (token.empty()) {
        return std::nullopt;
    }
    const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(token.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || end == token.c_str() || *end != 0) {
        return std::nullopt;
    }
    return static_cast<int64_t>(value);
}

std::u16string AsText(const std::string& token) {
    return std::u16string(token.begin(), token.end());
}

// A number stays 64-bit however small it is: "5" becomes an int64_t, so readers find one integer
// type for times.
Value Time(const std::string& token) {
    const std::optional<int64_t> number = WholeNumber(token);
    return number ? Value(*number) : Value(AsText(token));
}

// A number outside the 32-bit range falls back to text: "0x80000000" is 2147483648, one above the
// maximum, and is kept as those ten characters.
Value Mode(const std::string& token) {
    const std::optional<int64_t> number = WholeNumber(token);
    if (number && *number >= std::numeric_limits<int32_t>::min() &&
        *number <= std::numeric_limits<int32_t>::max()) {
        return Value(static_cast<int32_t>(*number));
    }
    return Value(AsText(token));
}

} // namespace

std::optional<SideData> ParseSideData(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    bool header = false;
    SideData data;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::istringstream words(line);
        std::string kind;
        // The extraction comes first, so kind has at least one character when kind[0] is read.
        // Blank and '#' lines are also skipped ahead of the header.
        if (!(words >> kind) || kind[0] == '#') {
            continue;
        }
        if (!header) {
            std::string version;
            if (kind != "NolmSideData" || !(words >> version) || version != "1") {
                return std::nullopt;
            }
            header = true;
            continue;
        }
        std::string first;
        std::string second;
        std::string more;
        // The last extraction has to fail: a fourth word, even a trailing '#' remark, makes the
        // whole text invalid.
        if (!(words >> first >> second) || (words >> more)) {
            return std::nullopt;
        }
        if (kind == "section") {
            data.sections.push_back(
                {{NOLM_PROPERTY_START_TIME, Time(first)}, {NOLM_PROPERTY_STOP_TIME, Time(second)}});
        } else if (kind == "audio") {
            data.audioModes.push_back(
                {{NOLM_PROPERTY_START_TIME, Time(first)}, {NOLM_PROPERTY_AUDIO_CHANNEL_MODE, Mode(second)}});
        } else {
            return std::nullopt;
        }
    }
    // Reached without a header when the text is empty or holds only comments. A header with no
    // records passes and gives two empty lists.
    if (!header) {
        return std::nullopt;
    }
    return data;
}

std::optional<SideData> ReadSideData(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    // The size is taken before any content is loaded, so an oversized file costs no memory. tellg
    // gives -1 on failure, which the check below catches.
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kLargestFile) {
        return std::nullopt;
    }
    file.seekg(0, std::ios::beg);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ParseSideData(text);
}

} // namespace Velmora::NolmStandIn
