/*
 * Turns the bytes of a disc information file into a filled record, or into a cleared one when they
 * are refused. LoadFile reads the file and passes it to LoadBytes, which decodes the text and
 * gives it to Parse. Parse cuts out one section at a time and fills the members from it through
 * static readers that keep no state of their own. The typed readers get their text from ReadValue
 * and differ in what they accept. Any reader that returns false ends the parse, and LoadBytes then
 * clears what was already stored.
 */
#include "sources/PKRDiscInfo.h"

#include "databases/PKRMediaInfo.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"

#include "COM/ComBase.h"

#include <chrono>
#include <vector>

namespace Velmora {

namespace {

// 100 ns intervals between 1601 and 1970.
constexpr uint64_t kFileTimeEpochOffset = 116444736000000000ULL;

// The clock counts from 1970, so its nanoseconds are divided by 100 and moved to the 1601 epoch.
// The start of 1970 gives 116444736000000000, split into high 0x019DB1DE and low 0xD53E8000.
Os::FileTime FileTimeNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const uint64_t value =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100) +
        kFileTimeEpochOffset;
    return Os::FileTime{static_cast<uint32_t>(value & 0xFFFFFFFFu), static_cast<uint32_t>(value >> 32)};
}

// The line of `text` starting at `at`, without its "\r\n" (or "\n"); `next` the start of the line after.
std::u16string_view LineAt(std::u16string_view text, size_t at, size_t& next) {
    // For "A=1\r\nB=2" from 0 the line feed is at 4, so `next` is 5 and the line is "A=1". `next`
    // lies past `at` whenever `at` is inside the text, which is what lets the callers' loops end.
    const size_t end = text.find(u'\n', at);
    next = end == std::u16string_view::npos ? text.size() : end + 1;
    std::u16string_view line = text.substr(at, (end == std::u16string_view::npos ? text.size() : end) - at);
    if (!line.empty() && line.back() == u'\r') {
        line.remove_suffix(1);
    }
    return line;
}

// Decimal digits from the start of `text` (none: 0), stopping at the first other character.
uint64_t LeadingNumber(std::u16string_view text) {
    // "12ab" gives 12; a sign or a space in front gives 0, since it already ends the digits.
    uint64_t value = 0;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
        value = value * 10 + static_cast<uint64_t>(c - u'0');
    }
    return value;
}

} // namespace

// Going through Clear gives a new record the current time instead of the zero its member
// initialiser sets.
PKRDiscInfo::PKRDiscInfo() {
    Clear();
}

PKRDiscInfo::~PKRDiscInfo() = default;

void PKRDiscInfo::Clear() {
    guid_ = GUID{};
    title_.clear();
    totalSize_ = 0;
    totalTime_ = 0;
    applicationName_.clear();
    applicationVersion_.clear();
    projectFileName_.clear();
    htmlTopFileName_.clear();
    playlistFileName_.clear();
    discNo_ = 0;
    continued_ = 0;
    writtenSize_ = 0;
    writingSize_ = 0;
    creationTime_ = FileTimeNow();
}

bool PKRDiscInfo::ReadSection(std::u16string& out, const char16_t* name, const std::u16string& text) {
    out.clear();
    const std::u16string header = u"[" + std::u16string(PKRView(name)) + u"]";
    std::u16string_view all(text);
    // A byte order mark would otherwise belong to the first line and keep a header there from
    // matching.
    if (!all.empty() && all.front() == u'\uFEFF') {
        all.remove_prefix(1);
    }
    size_t next = 0;
    for (size_t at = 0; at < all.size(); at = next) {
        // The whole line must equal the header, including case; a trailing space is enough to miss
        // it.
        if (LineAt(all, at, next) != header) {
            continue;
        }
        // The section's lines run to the next header line.
        size_t end = next;
        // LineAt moves `end` past each body line, and a header line sets it back to its own start.
        // In "[A]\nX=1\n[B]\n" the body starts at 4 and "[B]" puts `end` at 8, so section A is
        // "X=1\n". A header on the last line gives an empty section, which still counts as found.
        for (size_t line = next; line < all.size(); line = end) {
            const std::u16string_view body = LineAt(all, line, end);
            if (!body.empty() && body.front() == u'[') {
                end = line;
                break;
            }
        }
        out.assign(all.substr(next, end - next));
        return true;
    }
    return false;
}

bool PKRDiscInfo::ReadValue(std::u16string& out, const char16_t* key, const std::u16string& section) {
    out.clear();
    const std::u16string start = std::u16string(PKRView(key)) + u"=";
    const std::u16string_view all(section);
    size_t next = 0;
    for (size_t at = 0; at < all.size(); at = next) {
        const std::u16string_view line = LineAt(all, at, next);
        // The "=" is part of the comparison, so the key DISC_NO does not match a line
        // "DISC_NOTE=1". Case counts, and of duplicate keys the first wins.
        if (line.substr(0, start.size()) == start) {
            out.assign(line.substr(start.size()));
            return true;
        }
    }
    // An absent key is no failure here, which makes the texts optional in Parse; the number and
    // flag readers reject the empty value themselves.
    return true;
}

bool PKRDiscInfo::ReadGuid(GUID& out, const char16_t* key, const std::u16string& section) {
    std::u16string value;
    ReadValue(value, key, section);
    CLSID parsed{};
    // `parsed` is used only after S_OK. A malformed GUID becomes zero and does not fail the load.
    out = value.empty() || CLSIDFromString(value.c_str(), &parsed) != S_OK ? GUID{} : parsed;
    return true;
}

bool PKRDiscInfo::ReadBool(uint8_t& out, const char16_t* key, const std::u16string& section) {
    std::u16string value;
    ReadValue(value, key, section);
    // "false" and an unknown word both leave 0; only the result tells them apart.
    out = 0;
    if (PKREqualNoCase(value, u"true")) {
        out = 1;
        return true;
    }
    return PKREqualNoCase(value, u"false");
}

bool PKRDiscInfo::ReadUInt32(uint32_t& out, const char16_t* key, const std::u16string& section) {
    std::u16string value;
    ReadValue(value, key, section);
    out = 0;
    if (value.empty()) {
        return false;
    }
    // Only an empty value fails: "7x" gives 7. The cast keeps the low 32 bits.
    out = static_cast<uint32_t>(LeadingNumber(value));
    return true;
}

bool PKRDiscInfo::ReadInt64(int64_t& out, const char16_t* key, const std::u16string& section) {
    std::u16string value;
    ReadValue(value, key, section);
    out = 0;
    if (value.empty()) {
        return false;
    }
    out = static_cast<int64_t>(LeadingNumber(value));
    return true;
}

bool PKRDiscInfo::ReadFileTime(Os::FileTime& out, const char16_t* key, const std::u16string& section) {
    int64_t value = 0;
    if (!ReadInt64(value, key, section)) {
        return false;
    }
    // The file holds the time as one decimal number; 4294967298 (2^32 + 2) becomes low 2 and high
    // 1.
    const uint64_t bits = static_cast<uint64_t>(value);
    out = Os::FileTime{static_cast<uint32_t>(bits & 0xFFFFFFFFu), static_cast<uint32_t>(bits >> 32)};
    return true;
}

// The chain runs from left to right and stops at the first failure, so each ReadSection must stand
// before the keys read from its section. Members set before the failure keep their new values
// until LoadBytes clears them. PROJECT_GUID is read twice, once as a GUID and once as its text.
bool PKRDiscInfo::Parse(const std::u16string& text) {
    std::u16string project, disc, write;
    return ReadSection(project, u"ProjectInfo", text) && ReadGuid(guid_, u"PROJECT_GUID", project) &&
           ReadValue(guidText_, u"PROJECT_GUID", project) && ReadValue(title_, u"PROJECT_TITLE", project) &&
           ReadInt64(totalSize_, u"PROJECT_TOTAL_SIZE", project) &&
           ReadInt64(totalTime_, u"PROJECT_TOTAL_TIME", project) &&
           ReadValue(applicationName_, u"PROJECT_APPLICATION_NAME", project) &&
           ReadValue(applicationVersion_, u"PROJECT_APPLICATION_VERSION", project) &&
           ReadValue(projectFileName_, u"PROJECT_FILE_NAME", project) &&
           ReadValue(htmlTopFileName_, u"PROJECT_HTML_TOP_FILE_NAME", project) &&
           ReadValue(playlistFileName_, u"PROJECT_NLPL_FILE_NAME", project) &&
           ReadSection(disc, u"DiscInfo", text) && ReadUInt32(discNo_, u"DISC_NO", disc) &&
           ReadBool(continued_, u"DISC_CONTINUED", disc) &&
           ReadFileTime(creationTime_, u"DISC_CREATE_DATETIME", disc) && ReadSection(write, u"WriteInfo", text) &&
           ReadInt64(writtenSize_, u"WRITED_SIZE", write) && ReadInt64(writingSize_, u"WRITING_SIZE", write);
}

bool PKRDiscInfo::LoadBytes(const uint8_t* bytes, size_t size) {
    Clear();
    // The limit is checked here too, since bytes can arrive without LoadFile. It also means that
    // the size fits the 32-bit count below.
    if (bytes == nullptr || size == 0 || size > kMaxFileSize) {
        return false;
    }
    // UTF-16 up to its first NUL: the bytes with two zero bytes after them (an odd count keeps its
    // last byte as the low half of a unit).
    std::vector<uint8_t> buffer(bytes, bytes + size);
    // Three bytes, so that a whole zero unit follows at an even offset in both cases. With 5
    // bytes, offsets 4 and 5 hold the last unit and 6 and 7 the terminator; two extra bytes would
    // leave only half of it.
    buffer.resize(size + 3, 0);
    uint32_t count = static_cast<uint32_t>(size);
    char16_t* converted = PKRTextDecoder(6).Decode(buffer.data(), count);
    if (converted == nullptr) {
        return false;
    }
    // The text is copied before the decoder's buffer is freed, and Parse works on the copy.
    const std::u16string text(converted);
    PKRTextDecoder::Free(converted);
    if (!Parse(text)) {
        Clear();
        return false;
    }
    return true;
}

// Clears here as well, because a file that is refused does not get as far as LoadBytes.
bool PKRDiscInfo::LoadFile(const char16_t* path) {
    Clear();
    std::vector<uint8_t> bytes;
    // Empty, or too large to be a disc's information: refused (a large one unread).
    if (path == nullptr || !PKRReadWholeFile(path, kMaxFileSize, bytes)) {
        return false;
    }
    return LoadBytes(bytes.data(), bytes.size());
}

} // namespace Velmora
