// Files a person looks at after a run: pictures a test draws.
#pragma once

#include <string>

namespace TestSupport {

// Copies the file into $VELMORA_KEEP_SNAPSHOTS (when set) under its own name, replacing a file there.
void KeepForViewing(const std::string& path);

} // namespace TestSupport
