// File-name escaping of database ids.
#include "nlcdb/NlFileName.h"

#include <string_view>

namespace Velmora {
namespace {

struct Escape {
    char16_t character;
    std::u16string_view text;
};

// In table order: the first entry that fits wins.
constexpr Escape kEscapes[] = {{u'"', u"\\x22"}, {u'*', u"\\x2a"}, {u'/', u"\\x2f"}, {u':', u"\\x3a"},
                               {u';', u"\\x3b"}, {u'<', u"\\x3c"}, {u'>', u"\\x3e"}, {u'?', u"\\x3f"},
                               {u'\\', u"\\\\"}, {u'|', u"\\x7c"}};

} // namespace

bool EscapeFileName(std::u16string* out, const char16_t* text) {
    if (text == nullptr) {
        return true;
    }
    std::u16string escaped;
    for (const char16_t* at = text; *at != u'\0'; ++at) {
        bool done = false;
        for (const Escape& escape : kEscapes) {
            if (escape.character == *at) {
                escaped += escape.text;
                done = true;
                break;
            }
        }
        if (!done) {
            escaped += *at;
        }
    }
    if (out != nullptr) {
        *out = std::move(escaped);
    }
    return true;
}

bool UnescapeFileName(std::u16string* out, const char16_t* text) {
    if (text == nullptr) {
        return true;
    }
    const std::u16string_view input(text);
    std::u16string plain;
    for (size_t at = 0; at < input.size(); ++at) {
        bool done = false;
        if (input[at] == u'\\') {
            for (const Escape& escape : kEscapes) {
                if (input.substr(at, escape.text.size()) == escape.text) {
                    plain += escape.character;
                    at += escape.text.size() - 1;
                    done = true;
                    break;
                }
            }
        }
        if (!done) {
            plain += input[at];
        }
    }
    if (out != nullptr) {
        *out = std::move(plain);
    }
    return true;
}

} // namespace Velmora
