// Task memory: the allocator through which COM objects hand memory to their callers, who free it.
#pragma once

#include "COM/ComExport.h"

#include <cstddef>

namespace Velmora {

// A block of `bytes` (null when memory runs out); a block of 0 bytes is a valid, distinct block.
// Any thread may free a block that another allocated.
COM_API void* CoTaskMemAlloc(size_t bytes);
// The block grown or shrunk to `bytes`, its content kept up to the smaller size; null (and the old
// block still valid) when memory runs out. A null block allocates; 0 bytes frees and answers null.
COM_API void* CoTaskMemRealloc(void* block, size_t bytes);
// Frees a block of CoTaskMemAlloc or CoTaskMemRealloc; null does nothing.
COM_API void CoTaskMemFree(void* block);

// A task-memory copy of the NUL-terminated `text` (with its NUL); null for a null text or when memory
// runs out.
COM_API char16_t* CoTaskMemDuplicateString(const char16_t* text);

} // namespace Velmora
