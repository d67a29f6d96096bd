// TFileOperation: a list of files and folders handed to the shell's file operation in one call.
//
// The TBaseUShell library: TBaseU's shell half, which links PlatformShell.
// Threads: one object serves one thread at a time.
#pragma once

#include "Shell/Shell.h"
#include "TBaseU/TBaseUExport.h"

#include <string>
#include <vector>

class TBASEU_API TFileOperation {
public:
    // The shell's types, as the rest of the library names them.
    using BOOL = Velmora::BOOL;
    using UINT = Velmora::UINT;
    using FILEOP_FLAGS = Velmora::FILEOP_FLAGS;

    // Adds one item (an absolute POSIX or drive path); false for a null or empty path.
    BOOL AddFromFile(const char16_t* path);
    UINT GetCount() const { return static_cast<UINT>(paths_.size()); }
    void RemoveAll() { paths_.clear(); }

    // The shell's FOF_ flags the operations run with (FOF_SILENT | FOF_NOCONFIRMATION is 20); no
    // dialog is ever shown.
    void SetDetailFlags(FILEOP_FLAGS flags) { flags_ = flags; }
    FILEOP_FLAGS GetDetailFlags() const { return flags_; }

    // Deletes every item of the list, into the user's trash when `recycle` is set (FOF_ALLOWUNDO).
    // True when all went; false for an empty list or when one failed (the items before it are gone;
    // GetLastResult tells the shell's Win32 error).
    BOOL Delete(BOOL recycle);
    int GetLastResult() const { return result_; }

private:
    std::vector<std::u16string> paths_;
    FILEOP_FLAGS flags_ = 0;
    int result_ = 0;
};
