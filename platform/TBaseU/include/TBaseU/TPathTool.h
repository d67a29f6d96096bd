// TPathTool: splitting file paths ('/' separated) into folder, name, body and extension.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TString.h"

// All static, pure string functions. A null path counts as "".
class TBASEU_API TPathTool {
public:
    // The extension of the file name with its dot (".jpe"), "" when the name has none; a leading dot
    // alone (".profile") is not an extension.
    static TString GetFileExt(const char16_t* path);
    // The folder part with its trailing '/', "" when the path has no folder.
    static TString GetFilePath(const char16_t* path);
    // The file name (after the last '/').
    static TString GetFileName(const char16_t* path);
    // The file name without its extension.
    static TString GetFileBody(const char16_t* path);
    // The path with the file name's extension replaced by `extension` (given with or without its dot),
    // added when the name has none; "" stays "".
    static TString ChangeFileExt(const char16_t* path, const char16_t* extension);
    // The path with one trailing '/' (added when missing; "" stays "").
    static TString AddBackslash(const char16_t* path);
};
