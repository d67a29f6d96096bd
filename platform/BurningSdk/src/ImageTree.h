// The file tree of one disc image: what PrimoSDK_AddFolder and PrimoSDK_AddFile collected.
#pragma once

#include "BurningSdk/Unit.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Velmora::BurningSdk::Detail {

// A tree with a VIDEO_TS folder at its root (any case) is a DVD-Video image.
bool IsDvdVideo(const ImageJob& job);

// Collects entries in call order, adding the missing parents of a path as folders.
class ImageTree {
public:
    // SDK results: PRIMOSDK_BADPARAM for a path that is not "\\name[\\name...]" with real names,
    // PRIMOSDK_NOTFOUND for a source that is not a readable regular file.
    uint32_t AddFolder(const char* imagePath);
    uint32_t AddFile(const char* imagePath, const char* sourcePath);
    const std::vector<ImageEntry>& Entries() const { return entries_; }

private:
    void AddParents(const std::string& path);

    std::vector<ImageEntry> entries_;
    std::map<std::string, size_t> index_; // path -> entry
};

// The image path "\\A\\B" as "A/B"; false for the root itself, empty names, "." and "..", and names
// holding '/' or a NUL.
bool ParseImagePath(const char* text, std::string& path);

// The label of an image: the caller's ANSI-code-page text as UTF-8, cut at PRIMOSDK_LABEL_MAX characters.
std::string ImageLabel(const char* ansiLabel, size_t room);

} // namespace Velmora::BurningSdk::Detail
