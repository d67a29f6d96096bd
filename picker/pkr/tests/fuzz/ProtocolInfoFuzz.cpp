// The protocolInfo and MIME parsers over any text (the input as UTF-8, then as UTF-16 units): a
// four-field answer gives back the text it was made from, a parsed MIME map keeps its text and type,
// a refused one stays unparsed.
#include "network/PKRProtocolInfo.h"

#include "os/Text.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace Velmora;

namespace {

void Check(const std::u16string& text) {
    PKRProtocolInfo info;
    const int result = info.Parse(text.c_str());
    if (!info.IsParsed() || (result != 0 && result != 1)) {
        std::abort();
    }
    const std::u16string fields = info.Protocol() + u":" + info.Network() + u":" + info.ContentFormat();
    if (result == 0 && text != fields + u":" + info.AdditionalInfo() &&
        !(text == fields && info.ContentFormat() == info.AdditionalInfo())) {
        std::abort();
    }
    PKRMimeMap fromInfo;
    info.ParseMimeType(fromInfo);

    PKRMimeMap map;
    if (map.Parse(text.c_str()) == 0) {
        if (!map.IsParsed() || map.Text() != text || map.Type() != text.substr(0, text.find(u';'))) {
            std::abort();
        }
        bool matches = false;
        if (map.IsMimeType(text.c_str(), matches) != 0 || !matches) {
            std::abort(); // every text starts with its own type
        }
    } else if (map.IsParsed()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = bytes.substr(0, bytes.find('\0'));
    Check(Os::Utf8ToUtf16(text));
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    Check(units.substr(0, units.find(u'\0')));
    return 0;
}
