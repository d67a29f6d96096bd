// TFileTool: questions about files.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TString.h"

class TBASEU_API TFileTool {
public:
    // The version text of the file's version resource: empty, since the libraries and programs here
    // carry none (and for a file that is absent).
    static TString GetFileVersionString(const char16_t* path);
};
