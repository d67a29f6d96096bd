#include "TBaseUShell/TFileOperation.h"

using namespace Velmora;

BOOL TFileOperation::AddFromFile(const char16_t* path) {
    if (path == nullptr || path[0] == 0) {
        return FALSE;
    }
    paths_.emplace_back(path);
    return TRUE;
}

BOOL TFileOperation::Delete(BOOL recycle) {
    result_ = static_cast<int>(ERROR_INVALID_PARAMETER);
    if (paths_.empty()) {
        return FALSE;
    }
    // The shell's list: each path with its zero, and one zero more.
    std::u16string from;
    for (const std::u16string& path : paths_) {
        from += path;
        from += u'\0';
    }
    from += u'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    // The argument alone decides between the trash and deleting for good.
    operation.fFlags = static_cast<FILEOP_FLAGS>((flags_ & ~FOF_ALLOWUNDO) |
                                                 (recycle ? FILEOP_FLAGS{FOF_ALLOWUNDO} : FILEOP_FLAGS{0}));
    result_ = SHFileOperationW(&operation);
    return result_ == 0;
}
