// Whole-file reading and writing for the codecs.
#include "FileBytes.h"

#include "os/BuiltPath.h"
#include "os/File.h"
#include "os/FileBytes.h"

namespace TBaseUDetail {

std::u16string ExistingFilePath(const char16_t* path) {
    return path == nullptr ? std::u16string() : Velmora::Os::ResolveBuiltPath(path);
}

std::u16string NewFilePath(const char16_t* path) {
    return path == nullptr ? std::u16string()
                           : Velmora::Os::ResolveBuiltPath(path, Velmora::Os::PathUse::Create);
}

bool ReadWholeFile(const char16_t* path, size_t maxBytes, std::vector<uint8_t>& out) {
    out.clear();
    return path != nullptr && Velmora::Os::ReadWholeFile(ExistingFilePath(path), maxBytes, out);
}

bool ReadFileStart(const char16_t* path, size_t count, std::vector<uint8_t>& out) {
    out.clear();
    return path != nullptr && Velmora::Os::ReadFileStart(ExistingFilePath(path), count, out);
}

bool WriteWholeFile(const char16_t* path, const std::vector<uint8_t>& bytes) {
    if (path == nullptr) {
        return false;
    }
    // A new file beside the old one renamed over it: a failed write never costs the picture that
    // was there, and a read-only picture is refused.
    return Velmora::Os::SaveFileAtomically(NewFilePath(path), bytes.data(), bytes.size()) == 0;
}

} // namespace TBaseUDetail
