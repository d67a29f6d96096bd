// The volume id of a disc: its title in ISO 9660 d-characters.
#include "Utility/LDiscVolumeId.h"

#include <algorithm>
#include <string>

namespace Velmora {

namespace {

// The d-characters of one character of a title: a letter upper-cased (Latin-1's without their
// accents), a digit, or nothing when it has none.
std::u16string DCharactersOf(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
        return std::u16string(1, c);
    }
    if (c >= u'a' && c <= u'z') {
        return std::u16string(1, static_cast<char16_t>(c - u'a' + u'A'));
    }
    // U+00C0 to U+00DF; the small letters U+00E0 to U+00FF are 0x20 above their capitals.
    static const char16_t* const kLatin1[32] = {u"A", u"A", u"A", u"A", u"A", u"A", u"AE", u"C",
                                                u"E", u"E", u"E", u"E", u"I", u"I", u"I", u"I",
                                                u"D", u"N", u"O", u"O", u"O", u"O", u"O", u"",
                                                u"O", u"U", u"U", u"U", u"U", u"Y", u"TH", u"SS"};
    if (c == u'\u00FF') {
        return u"Y";
    }
    if (c >= 0xC0 && c <= 0xFE && c != 0xF7) {
        return kLatin1[(c - 0xC0) & 0x1F];
    }
    return {};
}

std::u16string VolumeIdOf(const std::u16string& text) {
    constexpr size_t kLongest = 32;
    std::u16string id;
    bool gap = false;
    for (char16_t c : text) {
        const std::u16string kept = c == u'_' ? std::u16string() : DCharactersOf(c);
        if (kept.empty()) {
            gap = !id.empty();
            continue;
        }
        if (gap) {
            id += u'_';
            gap = false;
        }
        id += kept;
    }
    id.resize(std::min(id.size(), kLongest));
    while (!id.empty() && id.back() == u'_') {
        id.pop_back();
    }
    return id;
}

} // namespace

LString DiscVolumeId(const LString& title, const LString& fallback) {
    const std::u16string id = VolumeIdOf(title.Text());
    return LString(id.empty() ? VolumeIdOf(fallback.Text()) : id);
}

} // namespace Velmora
