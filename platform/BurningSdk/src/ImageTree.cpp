// The image tree: image paths, sources checked when they are added, the label, the DVD-Video check.
#include "ImageTree.h"

#include "BurningSdk/BurningSdk.h"

#include "os/Text.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Velmora::BurningSdk::Detail {

bool ParseImagePath(const char* text, std::string& path) {
    if (!text || text[0] != '\\') {
        return false;
    }
    std::string result;
    std::string name;
    auto takeName = [&]() {
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) {
            return false;
        }
        result += result.empty() ? name : "/" + name;
        name.clear();
        return true;
    };
    for (const char* at = text + 1; *at; ++at) {
        if (*at != '\\') {
            name += *at;
        } else if (!takeName()) {
            return false;
        }
    }
    // A trailing "\\" ends a folder path; it adds no name.
    if (!name.empty() && !takeName()) {
        return false;
    }
    path = result;
    return !path.empty();
}

std::string ImageLabel(const char* ansiLabel, size_t room) {
    if (!ansiLabel) {
        return {};
    }
    std::u16string wide;
    Os::AnsiToUtf16(std::string_view(ansiLabel, strnlen(ansiLabel, room)), wide);
    if (wide.size() > PRIMOSDK_LABEL_MAX) {
        wide.resize(PRIMOSDK_LABEL_MAX);
        if (wide.back() >= 0xD800 && wide.back() < 0xDC00) {
            wide.pop_back(); // never half a character
        }
    }
    return Os::Utf16ToUtf8(wide);
}

bool IsDvdVideo(const ImageJob& job) {
    return std::any_of(job.entries.begin(), job.entries.end(), [](const ImageEntry& entry) {
        return entry.source.empty() && strcasecmp(entry.path.c_str(), "VIDEO_TS") == 0;
    });
}

void ImageTree::AddParents(const std::string& path) {
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string parent = path.substr(0, slash);
        if (!index_.count(parent)) {
            index_[parent] = entries_.size();
            entries_.push_back(ImageEntry{parent, {}, 0, false});
        }
    }
}

uint32_t ImageTree::AddFolder(const char* imagePath) {
    std::string path;
    if (!ParseImagePath(imagePath, path)) {
        return PRIMOSDK_BADPARAM;
    }
    auto found = index_.find(path);
    if (found != index_.end()) {
        return entries_[found->second].source.empty() ? PRIMOSDK_OK : PRIMOSDK_BADPARAM;
    }
    AddParents(path);
    index_[path] = entries_.size();
    entries_.push_back(ImageEntry{path, {}, 0, false});
    return PRIMOSDK_OK;
}

uint32_t ImageTree::AddFile(const char* imagePath, const char* sourcePath) {
    std::string path;
    if (!ParseImagePath(imagePath, path) || !sourcePath || !*sourcePath) {
        return PRIMOSDK_BADPARAM;
    }
    struct stat info {};
    char absolute[PATH_MAX];
    if (stat(sourcePath, &info) != 0 || !S_ISREG(info.st_mode) || access(sourcePath, R_OK) != 0 ||
        !realpath(sourcePath, absolute)) {
        return PRIMOSDK_NOTFOUND;
    }
    auto found = index_.find(path);
    if (found != index_.end() && entries_[found->second].source.empty()) {
        return PRIMOSDK_BADPARAM; // a folder of that name is there already
    }
    bool hidden = getxattr(absolute, PRIMOSDK_HIDDEN_ATTRIBUTE, nullptr, 0) >= 0 || errno == ERANGE;
    ImageEntry entry{path, absolute, static_cast<uint64_t>(info.st_size), hidden};
    if (found != index_.end()) {
        entries_[found->second] = entry; // the later file replaces the earlier one
        return PRIMOSDK_OK;
    }
    AddParents(path);
    index_[path] = entries_.size();
    entries_.push_back(entry);
    return PRIMOSDK_OK;
}

} // namespace Velmora::BurningSdk::Detail
