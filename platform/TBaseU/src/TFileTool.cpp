// TFileTool: questions about files.
#include "TBaseU/TFileTool.h"

TString TFileTool::GetFileVersionString(const char16_t*) {
    return TString();
}
