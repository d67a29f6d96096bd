// The file tree of one disc image: what PrimoSDK_AddFolder and PrimoSDK_AddFile collected.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Velmora::BurningSdk::Detail {

// A folder (no source) or a file of the image. `path` holds the names from the image root joined
// by '/', as file-system bytes ("VIDEO_TS/VTS_01_1.VOB").
struct ImageEntry {
    std::string path;
    std::string source; // absolute path of the file to copy; empty for a folder
    uint64_t sizeBytes = 0;
    bool hidden = false; // the source carries PRIMOSDK_HIDDEN_ATTRIBUTE
};

// What a write needs: the tree, the volume label (UTF-8, at most PRIMOSDK_LABEL_MAX characters) and
// the folder the temporary image is made in.
struct ImageJob {
    std::string label;
    std::string tempFolder;
    std::vector<ImageEntry> entries; // parents before their children

    // A tree with a VIDEO_TS folder at its root (any case) is a DVD-Video image.
    bool IsDvdVideo() const;
    // The sectors the image takes, estimated from its files and folders (the simulated drives).
    uint32_t EstimatedSectors() const;
};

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
