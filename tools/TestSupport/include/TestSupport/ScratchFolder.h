// The per-process scratch folder of a test run, the environment that points into it, and whole-file
// reading and writing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// The folder made for this test process before any test ran (UTF-8, no trailing slash). TMPDIR,
// VELMORA_REGISTRY_DIR, XDG_RUNTIME_DIR, XDG_CONFIG_HOME and HOME point below it, so no test touches
// the user's real files. It is removed when the process ends normally.
const std::string& ScratchRoot();

// A new, empty folder below the scratch root, named after `hint`.
std::string MakeScratchFolder(const std::string& hint);

// Writes `bytes` to `path`, replacing the file; fails the test on error.
void WriteFileBytes(const std::string& path, const std::string& bytes);

// The whole content of `path`; fails the test when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The whole content of `path` as bytes, read in one piece (streams and media files too); empty
// when it cannot be read, which the caller judges.
std::vector<uint8_t> ReadFileData(const std::string& path);

} // namespace TestSupport
