// A disk that fills up under a block copy after so many bytes.
#pragma once

#include <cstdint>

namespace Velmora::Os {

// From now on a copy (CopyFileInBlocks) whose target would grow beyond `bytes` fails with ENOSPC
// there, as on a full disk; UINT64_MAX (the start value) turns this off. Affects every thread.
void SetTestChunkedCopySpace(uint64_t bytes);

} // namespace Velmora::Os
