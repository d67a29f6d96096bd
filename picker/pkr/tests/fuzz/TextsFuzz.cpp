// Fuzzes the picker's text functions: the input as UTF-16 text through URL splitting and climbing,
// file URLs to paths and back, the ISO-8601 functions and the digit-group reader.
#include "sources/PKRUrl.h"
#include "sources/PKRVolumeDate.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text;
    for (size_t at = 0; at + 1 < size; at += 2) {
        text += static_cast<char16_t>(data[at] | (data[at + 1] << 8));
    }
    using namespace Velmora;
    std::u16string scheme, user, password, host, port, path, parent, converted;
    PKRSplitUrl(text.c_str(), &scheme, &user, &password, &host, &port, &path);
    // Climbing ends: every step shortens the URL or fails.
    std::u16string url = text;
    while (PKRMakeContentsUrl(url.c_str(), parent)) {
        if (parent.size() >= url.size()) {
            __builtin_trap();
        }
        url = parent;
    }
    PKRUrlToPath(converted, text.c_str());
    PKRPathToUrl(converted, converted.c_str());
    int fields[7] = {};
    PKRScanIsoDateTime(text.c_str(), fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                       fields[6]);
    int64_t time = 0;
    PKRParseIsoDateTime(text.c_str(), time);
    std::u16string normalised;
    double zones[] = {0, 9, -3.5, 14};
    PKRNormalizeIsoDateTime(text.c_str(), zones[size % 4], normalised);
    PKRFormatIsoDateTimeForDisplay(normalised, text.c_str());
    PKRParseDateTime(text.c_str());
    return 0;
}
