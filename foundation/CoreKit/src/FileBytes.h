// ReadFileBytes: the whole content of a file named by its file-system bytes.
#pragma once

#include <string>

namespace Velmora {

// Reads every byte of `nativePath` into `bytes`; false when the file cannot be opened or read.
bool ReadFileBytes(const std::string& nativePath, std::string& bytes);

} // namespace Velmora
