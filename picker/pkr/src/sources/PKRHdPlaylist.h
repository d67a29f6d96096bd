// The SMIL playlist of an HD data disc the suite writes: one clip per "video" element of the body's
// sequence, with its file, times, picture size and the metadata elements of the suite's namespace.
#pragma once

#include "sources/PKRPropertySet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Velmora {

// The namespace of the playlist's metadata elements, the one the suite's HD disc writer uses.
inline constexpr const char16_t* kPKRHdMetadataNamespace = u"urn:velmora:media-platform:nl";

struct PKRHdClip {
    // The element's place among the sequence's child nodes, from 1 (blank text between elements is
    // not a node; other text, comments and elements are).
    int position = 0;
    std::unique_ptr<PKRPropertySet> properties;
};

struct PKRHdPlaylist {
    // A "smil" element was read.
    bool processed = false;
    // A "smil" element without a "body".
    bool missingBody = false;
    std::vector<PKRHdClip> clips;
};

// A SMIL clock value ("12.5", "01:05.250", "1:02:03.5", or a count with "h", "min", "s" or "ms") in
// whole milliseconds, fractions dropped; reading stops at the first character that does not fit.
int64_t PKRClockValueMilliseconds(const std::u16string& text);

// Reads the playlist bytes (never loading a DTD or an outside entity, and never the network). Names
// resolve against `playlistPath` ("E:\VideoFiles\PlayList.nlpl"): a clip's file is in the playlist's
// folder, a cover picture is taken only when it exists below the disc's root. False when the bytes are
// not XML.
bool PKRReadHdPlaylist(const uint8_t* bytes, size_t size, const std::u16string& playlistPath, PKRHdPlaylist& out);

// The cover picture a CoverArt value names: '/' read as '\', "..\" as "\", then below the playlist's
// parent folder (the drive's root for a playlist one folder down). Empty when the playlist is at the
// root, the file does not exist or it lies outside the disc's root.
std::u16string PKRResolveCoverArt(const std::u16string& value, const std::u16string& playlistPath);

} // namespace Velmora
