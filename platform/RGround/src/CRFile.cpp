// Path parts and existence tests.
#include "RGround/CRFile.h"

#include "os/BuiltPath.h"
#include "os/Path.h"

#include <sys/stat.h>

namespace Velmora {

namespace {

// The characters are copied, so the outs do not depend on `path` afterwards.
void Set(std::u16string* out, std::u16string_view value) {
    if (out != nullptr) {
        out->assign(value);
    }
}

} // namespace

// The outs are written while the rest of the path is still being read, so `path` must not point
// into one of them.
void CRFile::SplitPath(const char16_t* path, std::u16string* drive, std::u16string* folder,
                       std::u16string* name, std::u16string* extension) {
    std::u16string_view rest = path != nullptr ? std::u16string_view(path) : std::u16string_view();
    const bool hasDrive = rest.size() >= 2 && rest[1] == u':' &&
                          ((rest[0] >= u'A' && rest[0] <= u'Z') || (rest[0] >= u'a' && rest[0] <= u'z'));
    Set(drive, hasDrive ? rest.substr(0, 2) : std::u16string_view());
    if (hasDrive) {
        rest.remove_prefix(2);
    }
    // Without a separator the name starts at 0 and the folder is empty. The drive is already cut
    // off, so "e:movie" has the name "movie".
    const size_t separator = rest.find_last_of(u"/\\");
    const size_t nameStart = separator == std::u16string_view::npos ? 0 : separator + 1;
    Set(folder, rest.substr(0, nameStart));
    const std::u16string_view file = rest.substr(nameStart);
    const size_t dot = file.find_last_of(u'.');
    // Without a dot the count is npos and the whole file name is taken. A name like ".profile" is
    // all extension, with an empty name.
    Set(name, file.substr(0, dot));
    Set(extension, dot == std::u16string_view::npos ? std::u16string_view() : file.substr(dot));
}

bool CRFile::IsPathExist(const char16_t* path) {
    if (path == nullptr || *path == u'\0') {
        return false;
    }
    struct stat info {};
    return ::stat(Os::ToNativePath(Os::ResolveBuiltPath(path)).c_str(), &info) == 0;
}

} // namespace Velmora
