// Contents URLs: the schemes and the source kinds they name, the source mask, and the functions that
// classify, split, build and climb URLs and turn file URLs into paths and back. All are pure functions
// of their texts (a null URL is allowed and answered as the function says); any thread may call them.
#pragma once

#include <cstdint>
#include <string>

namespace Velmora {

// What PKRGetSourceKind answers. Kinds 2 and 7 have no scheme.
enum PKRSourceKind : int {
    PKRSourceKindNone = 0, // no known scheme ("nlcdbl" too)
    PKRSourceKindFile = 1,
    PKRSourceKindMediaServer = 3,     // "qs"
    PKRSourceKindRecorder = 4,        // "hb"
    PKRSourceKindMediaCenter = 5,     // "mcertv"
    PKRSourceKindNetworkRecorder = 6, // "nvrc"
    PKRSourceKindCamera = 8,          // "dcf"
    PKRSourceKindExplorer = 9,        // "expl"
    PKRSourceKindDvd = 10,            // "vob"
};

// The source mask of the public component: the low 16 bits switch single sources, the high bits name
// the groups a source needs besides its own bit.
namespace PKRSourceMask {
constexpr uint32_t Explorer = 0x0001; // "file" and "expl"
constexpr uint32_t Camera = 0x0002;
constexpr uint32_t MediaServer = 0x0004;              // the stand-alone media-server source
constexpr uint32_t MediaServerThroughWorker = 0x0008; // the media servers of the network-server worker
constexpr uint32_t Recorder = 0x0010;
constexpr uint32_t NetworkRecorder = 0x0020;
constexpr uint32_t MediaCenter = 0x0040;
constexpr uint32_t Dvd = 0x0080;
constexpr uint32_t HdDisc = 0x0100;
constexpr uint32_t SingleSources = 0xFFFF;
constexpr uint32_t LocalGroup = 0x40000000;
constexpr uint32_t ServerWorkerGroup = 0x20000000;
constexpr uint32_t HomeNetworkGroup = 0x80000000;

// One source as a whole, as the API and the manager name it.
constexpr uint32_t WholeRecorder = 0x40000010;
constexpr uint32_t WholeMediaCenter = 0x40000040;
constexpr uint32_t WholeDvd = 0x40100080;
constexpr uint32_t WholeHdDisc = 0x40100100;
constexpr uint32_t WholeCamera = 0x40200002;
constexpr uint32_t WholeNetworkRecorder = 0x60000020;
constexpr uint32_t WholeMediaServer = 0x80000004;
constexpr uint32_t WholeMediaServerThroughWorker = 0xA0000008;
} // namespace PKRSourceMask

// The kind of the URL's scheme (the text before its first "://", compared ignoring case); 0 for a
// null URL, a URL without "://" or an unknown scheme.
int PKRGetSourceKind(const char16_t* url);
// The kind of a scheme word compared exactly ("File" is 0); 0 for null.
int PKRGetSourceKindFromScheme(const char16_t* scheme);
// The scheme word of a kind, or the empty text for a kind without one. Always true.
bool PKRGetSchemeFromSourceKind(std::u16string& scheme, int kind);

// The text after the first "://"; false (rest untouched) for null or a URL without "://".
bool PKRGetUrlPath(const char16_t* url, std::u16string& rest);
// The text after the last '/' of a non-empty URL that holds one; otherwise `out` stays as it was.
void PKRGetUrlLastSegment(std::u16string& out, const char16_t* url);

// Splits scheme://user:password@host:port//path; every output may be null and every given one is
// emptied first. False only for a null URL.
bool PKRSplitUrl(const char16_t* url, std::u16string* scheme, std::u16string* user, std::u16string* password,
                 std::u16string* host, std::u16string* port, std::u16string* path);
bool PKRSplitUrl(const char16_t* url, std::u16string* scheme, std::u16string* host, std::u16string* port,
                 std::u16string* path);
bool PKRSplitUrl(const char16_t* url, std::u16string* scheme, std::u16string* path);

// scheme + "://" (with a scheme), then "/", then the path: "vob" and "D:/" give "vob:///D:/". False
// only for a null output.
bool PKRBuildUrl(std::u16string* url, const char16_t* scheme, const char16_t* path);

bool PKRUrlEndsWithSlash(const char16_t* url);
bool PKRUrlLacksTrailingSlash(const char16_t* url);

// The contents URL of the folder above `url`: file:///C:/Movies/ and file:///C:/Movies both give
// file:///C:/, vob:///D:/ gives vob:///. False (parent untouched) for null, a source root, a URL of no
// known kind or one without '/'; false with the parent emptied when the result would lose its "://".
bool PKRMakeContentsUrl(const char16_t* url, std::u16string& parent);

// file:///C:/a/b.jpg to C:\a\b.jpg, file://server/share/a.jpg to \\server\share\a.jpg; a URL that is
// not a file URL gives the empty path. Always true.
bool PKRUrlToPath(std::u16string& path, const char16_t* url);
// C:\a\b.jpg to file:///C:/a/b.jpg, \\srv\sh\x.jpg to file://srv/sh/x.jpg. Always true.
bool PKRPathToUrl(std::u16string& url, const char16_t* path);

} // namespace Velmora
