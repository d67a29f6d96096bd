// LHdDiscInfoAccess: DiscInfo.ini text building, writing and line-anchored reading.
#include "HdvDiscComposer/LHdDiscInfoAccess.h"

#include "DiscFile.h"

#include "os/Text.h"

#include <chrono>
#include <cstdlib>
#include <string>

namespace Velmora {

namespace {

constexpr size_t kReadLimit = 64 * 1024;
constexpr const char16_t* kLineEnd = u"\r\n";
// 100 ns intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kFileTimeEpochOffset = 116444736000000000ULL;

std::u16string toText(uint64_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

Os::FileTime currentFileTime() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks =
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100);
    const uint64_t value = ticks + kFileTimeEpochOffset;
    return Os::FileTime{static_cast<uint32_t>(value & 0xFFFFFFFFu), static_cast<uint32_t>(value >> 32)};
}

// The position of `needle` at the start of a line of `text` (its start or after a line feed).
size_t findAtLineStart(const std::u16string& text, const std::u16string& needle) {
    for (size_t at = text.find(needle); at != std::u16string::npos; at = text.find(needle, at + 1)) {
        if (at == 0 || text[at - 1] == u'\n') {
            return at;
        }
    }
    return std::u16string::npos;
}

// Reads a decimal number the way wcstoull does: leading blanks and a sign, digits up to the first
// other character (none reads as 0).
uint64_t readNumber(const std::u16string& value) {
    std::string narrow;
    for (const char16_t unit : value) {
        narrow.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return std::strtoull(narrow.c_str(), nullptr, 10);
}

} // namespace

LHdDiscInfoAccess::LHdDiscInfoAccess() {
    init();
}

LHdDiscInfoAccess::~LHdDiscInfoAccess() = default;

void LHdDiscInfoAccess::init() {
    m_projectGuid = GUID{};
    m_projectTitle = LString();
    m_projectTotalSize = 0;
    m_projectTotalTime = 0;
    m_appName = LString();
    m_appVersion = LString();
    m_projectFileName = LString();
    m_htmlTopFileName = LString();
    m_nlplFileName = LString();
    m_discNo = 0;
    m_discContinued = false;
    m_createDate = currentFileTime();
    m_writedSize = 0;
    m_writingSize = 0;
}

void LHdDiscInfoAccess::make_section(std::u16string& text, const char16_t* name) {
    if (name != nullptr) {
        text.append(kLineEnd).append(u"[").append(name).append(u"]").append(kLineEnd);
    }
}

void LHdDiscInfoAccess::make_bool(std::u16string& text, const char16_t* name, bool value) {
    if (name != nullptr) {
        text.append(name).append(u"=").append(value ? u"true" : u"false").append(kLineEnd);
    }
}

void LHdDiscInfoAccess::make_uint32(std::u16string& text, const char16_t* name, uint32_t value) {
    make_uint64(text, name, value);
}

void LHdDiscInfoAccess::make_uint64(std::u16string& text, const char16_t* name, uint64_t value) {
    if (name != nullptr) {
        text.append(name).append(u"=").append(toText(value)).append(kLineEnd);
    }
}

void LHdDiscInfoAccess::make_string(std::u16string& text, const char16_t* name, const LString& value) {
    if (name == nullptr) {
        return;
    }
    // A line break inside a value would start a line of its own and could forge a key or a section.
    std::u16string flat = value.Text();
    for (char16_t& unit : flat) {
        if (unit == u'\r' || unit == u'\n') {
            unit = u' ';
        }
    }
    text.append(name).append(u"=").append(flat).append(kLineEnd);
}

void LHdDiscInfoAccess::make_filetime(std::u16string& text, const char16_t* name, const Os::FileTime& value) {
    make_uint64(text, name, (static_cast<uint64_t>(value.dwHighDateTime) << 32) | value.dwLowDateTime);
}

void LHdDiscInfoAccess::make_guid(std::u16string& text, const char16_t* name, const GUID& value) {
    make_string(text, name, LGuid(value).GetGuidString());
}

bool LHdDiscInfoAccess::WriteDiscInfo(const LString& path) {
    if (path.Text().empty()) {
        return false;
    }
    std::u16string text;
    make_section(text, u"ProjectInfo");
    make_guid(text, u"PROJECT_GUID", m_projectGuid);
    make_string(text, u"PROJECT_TITLE", m_projectTitle);
    make_uint64(text, u"PROJECT_TOTAL_SIZE", m_projectTotalSize);
    make_uint64(text, u"PROJECT_TOTAL_TIME", m_projectTotalTime);
    make_string(text, u"PROJECT_APPLICATION_NAME", m_appName);
    make_string(text, u"PROJECT_APPLICATION_VERSION", m_appVersion);
    make_string(text, u"PROJECT_FILE_NAME", m_projectFileName);
    make_string(text, u"PROJECT_HTML_TOP_FILE_NAME", m_htmlTopFileName);
    make_string(text, u"PROJECT_NLPL_FILE_NAME", m_nlplFileName);
    make_section(text, u"DiscInfo");
    make_uint32(text, u"DISC_NO", m_discNo);
    make_bool(text, u"DISC_CONTINUED", m_discContinued);
    make_filetime(text, u"DISC_CREATE_DATETIME", m_createDate);
    make_section(text, u"WriteInfo");
    make_uint64(text, u"WRITED_SIZE", m_writedSize);
    make_uint64(text, u"WRITING_SIZE", m_writingSize);
    text.append(kLineEnd);
    const auto body = m_convertor.Encode(text);
    return body.has_value() && WriteDiscFile(path.Text(), m_convertor.GetSignature(), *body, true);
}

bool LHdDiscInfoAccess::ReadDiscInfo(const LString& path) {
    init();
    if (path.Text().empty()) {
        return false;
    }
    const auto bytes = ReadDiscFile(path.Text(), kReadLimit);
    if (!bytes.has_value() || bytes->empty()) {
        return false;
    }
    auto text = m_convertor.Decode(bytes->data(), bytes->size());
    if (!text.has_value() || !parse(*text)) {
        init();
        return false;
    }
    return true;
}

bool LHdDiscInfoAccess::parse(const std::u16string& whole) {
    std::u16string section;
    return get_section(section, u"ProjectInfo", whole) && get_guid(m_projectGuid, u"PROJECT_GUID", section) &&
           get_string(m_projectTitle, u"PROJECT_TITLE", section) &&
           get_uint64(m_projectTotalSize, u"PROJECT_TOTAL_SIZE", section) &&
           get_uint64(m_projectTotalTime, u"PROJECT_TOTAL_TIME", section) &&
           get_string(m_appName, u"PROJECT_APPLICATION_NAME", section) &&
           get_string(m_appVersion, u"PROJECT_APPLICATION_VERSION", section) &&
           get_string(m_projectFileName, u"PROJECT_FILE_NAME", section) &&
           get_string(m_htmlTopFileName, u"PROJECT_HTML_TOP_FILE_NAME", section) &&
           get_string(m_nlplFileName, u"PROJECT_NLPL_FILE_NAME", section) &&
           get_section(section, u"DiscInfo", whole) && get_uint32(m_discNo, u"DISC_NO", section) &&
           get_bool(m_discContinued, u"DISC_CONTINUED", section) &&
           get_filetime(m_createDate, u"DISC_CREATE_DATETIME", section) &&
           get_section(section, u"WriteInfo", whole) && get_uint64(m_writedSize, u"WRITED_SIZE", section) &&
           get_uint64(m_writingSize, u"WRITING_SIZE", section);
}

bool LHdDiscInfoAccess::get_section(std::u16string& out, const char16_t* name, const std::u16string& whole) {
    // A leading byte-order mark belongs to no line.
    const std::u16string text = !whole.empty() && whole[0] == u'\uFEFF' ? whole.substr(1) : whole;
    out.clear();
    const size_t start = findAtLineStart(text, u"[" + std::u16string(name) + u"]\r\n");
    if (start == std::u16string::npos) {
        return true;
    }
    const size_t bodyStart = text.find(u'\n', start) + 1;
    const size_t end = findAtLineStart(text.substr(bodyStart), u"[");
    out = end == std::u16string::npos ? text.substr(start) : text.substr(start, bodyStart - start + end);
    return true;
}

bool LHdDiscInfoAccess::get_string(LString& out, const char16_t* key, const std::u16string& section) {
    const std::u16string start = std::u16string(key) + u"=";
    const size_t at = findAtLineStart(section, start);
    if (at == std::u16string::npos) {
        out = LString();
        return true;
    }
    const size_t valueStart = at + start.size();
    const size_t end = section.find(kLineEnd, valueStart);
    out = LString(
        section.substr(valueStart, end == std::u16string::npos ? std::u16string::npos : end - valueStart));
    return true;
}

bool LHdDiscInfoAccess::get_guid(GUID& out, const char16_t* key, const std::u16string& section) {
    LString value;
    get_string(value, key, section);
    try {
        out = LGuid(value).GetGuid();
    } catch (...) {
        // A missing or malformed identifier is the null one.
        out = GUID{};
    }
    return true;
}

bool LHdDiscInfoAccess::get_bool(bool& out, const char16_t* key, const std::u16string& section) {
    LString value;
    get_string(value, key, section);
    if (Os::CompareNoCase(value.Text(), u"true") == 0) {
        out = true;
        return true;
    }
    if (Os::CompareNoCase(value.Text(), u"false") == 0) {
        out = false;
        return true;
    }
    return false;
}

bool LHdDiscInfoAccess::get_uint32(uint32_t& out, const char16_t* key, const std::u16string& section) {
    uint64_t value = 0;
    if (!get_uint64(value, key, section)) {
        return false;
    }
    out = static_cast<uint32_t>(value);
    return true;
}

bool LHdDiscInfoAccess::get_uint64(uint64_t& out, const char16_t* key, const std::u16string& section) {
    LString value;
    get_string(value, key, section);
    if (value.Text().empty()) {
        return false;
    }
    out = readNumber(value.Text());
    return true;
}

bool LHdDiscInfoAccess::get_filetime(Os::FileTime& out, const char16_t* key, const std::u16string& section) {
    uint64_t value = 0;
    if (!get_uint64(value, key, section)) {
        return false;
    }
    out = Os::FileTime{static_cast<uint32_t>(value & 0xFFFFFFFFu), static_cast<uint32_t>(value >> 32)};
    return true;
}

} // namespace Velmora
