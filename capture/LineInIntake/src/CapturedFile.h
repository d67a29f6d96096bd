// The captured file of a recording device, shared by its device, the thread or observer that learns
// of the file, and the hand-over to the caller as a video source.
#pragma once

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"

#include <cstdint>
#include <mutex>

namespace Velmora {

class LVideoSource;

// The capture file (a null file when there is none), removed from disk with its last handle unless
// the caller took it over. Safe from any thread.
class CaptureFileHolder {
public:
    // The file at `path` (none for an empty path), marked for removal with its last handle.
    void Take(const LString& path, unsigned long shareMode);
    void Set(const LFile& file);
    LFile Get() const;
    void Forget();
    // The file, marked for removal, and forgotten (a recording the platform threw away).
    void Drop();

private:
    mutable std::mutex lock_;
    LFile file_;
};

// The captured file as the caller's video source (not bilingual, not transcodable, a quick repair
// needed); 413005 when there is no file on disk.
int32_t HandOverCapturedFile(const LFile& file, LVideoSource& source);

} // namespace Velmora
