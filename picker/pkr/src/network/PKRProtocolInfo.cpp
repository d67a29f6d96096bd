// protocolInfo and MIME type parsing.
#include "network/PKRProtocolInfo.h"

#include <string_view>

namespace Velmora {

PKRProtocolInfo::~PKRProtocolInfo() = default;
PKRMimeMap::~PKRMimeMap() = default;

int PKRProtocolInfo::Parse(const char16_t* text) {
    parsed_ = false;
    const std::u16string_view all = text != nullptr ? text : u"";
    int result = 1;
    const size_t first = all.find(u':');
    if (first != std::u16string_view::npos) {
        protocol_ = all.substr(0, first);
        const size_t second = all.find(u':', first + 1);
        if (second != std::u16string_view::npos) {
            network_ = all.substr(first + 1, second - first - 1);
            const size_t last = all.rfind(u':');
            if (last == second) {
                contentFormat_ = all.substr(second + 1);
                additionalInfo_ = contentFormat_;
            } else {
                contentFormat_ = all.substr(second + 1, last - second - 1);
                additionalInfo_ = all.substr(last + 1);
            }
            result = 0;
        } else {
            network_ = all.substr(first + 1);
        }
    } else {
        protocol_ = all;
    }
    parsed_ = true;
    return result;
}

int PKRProtocolInfo::GetHttpGetContentFormat(std::u16string& format) const {
    if (!parsed_ || protocol_ != u"http-get") {
        return 1;
    }
    format = contentFormat_;
    return 0;
}

int PKRProtocolInfo::ParseMimeType(PKRMimeMap& map) const {
    std::u16string format;
    const int result = GetHttpGetContentFormat(format);
    return result != 0 ? result : map.Parse(format.c_str());
}

namespace {

bool IsSpecialOfName(char16_t c) {
    return std::u16string_view(u" \"()<>@,;:\\/[]?").find(c) != std::u16string_view::npos;
}

bool IsSpecialOfValue(char16_t c) {
    return std::u16string_view(u" =()<>@,:\\/[]?").find(c) != std::u16string_view::npos;
}

} // namespace

int PKRMimeMap::Parse(const char16_t* text) {
    const std::u16string whole = text != nullptr ? text : u"";
    const size_t semicolon = whole.find(u';');
    std::u16string type = whole.substr(0, semicolon);
    if (semicolon != std::u16string::npos) {
        int state = 0;
        size_t nameStart = semicolon + 1;
        size_t valueStart = 0;
        std::u16string name;
        // The terminating NUL is scanned too.
        for (size_t i = semicolon + 1; i <= whole.size(); ++i) {
            const char16_t c = i < whole.size() ? whole[i] : u'\0';
            if (state == 0) {
                if (c == u'\0') {
                    break;
                }
                if (IsSpecialOfName(c)) {
                    return 1;
                }
                if (c == u'=') {
                    name = whole.substr(nameStart, i - nameStart);
                    valueStart = i + 1;
                    state = 1;
                }
            } else if (state == 1) {
                if (c == u'"') {
                    if (i != valueStart) {
                        return 1;
                    }
                    valueStart = i + 1;
                    state = 2;
                } else if (c == u';' || c == u'\0') {
                    parameters_[name] = whole.substr(valueStart, i - valueStart);
                    nameStart = i + 1;
                    state = 0;
                    if (c == u'\0') {
                        break;
                    }
                } else if (IsSpecialOfValue(c)) {
                    return 1;
                }
            } else {
                if (c == u'\0') {
                    return 1;
                }
                if (c == u'"' && whole[i - 1] != u'\\') {
                    parameters_[name] = whole.substr(valueStart, i - valueStart);
                    ++i; // the character after the quote, normally ';'
                    nameStart = i + 1;
                    state = 0;
                }
            }
        }
    }
    type_ = type;
    text_ = whole;
    parsed_ = true;
    return 0;
}

int PKRMimeMap::IsMimeType(const char16_t* mimeText, bool& matches) const {
    if (!parsed_) {
        return 1;
    }
    const std::u16string_view text = mimeText != nullptr ? mimeText : u"";
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    matches = text.size() >= type_.size();
    for (size_t i = 0; matches && i < type_.size(); ++i) {
        matches = lower(text[i]) == lower(type_[i]);
    }
    return 0;
}

} // namespace Velmora
