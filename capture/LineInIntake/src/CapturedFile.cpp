// The captured file of a recording device and its hand-over.
#include "CapturedFile.h"

#include "Utility/LVideoSource.h"

namespace Velmora {
namespace {

// Keeps one capture file under a lock and turns it into a video source. Getters receive their own
// LFile, so the hand-over works on it without holding the lock.
constexpr int32_t kCapturedFileMissing = 413005;

} // namespace

void CaptureFileHolder::Take(const LString& path, unsigned long shareMode) {
    LFile file;
    if (!path.IsEmpty()) {
        file = LFile(path, shareMode);
        file.SetFileRemovedAfterDestroy(true);
    }
    // An empty path stores a null file here, replacing whatever an earlier recording left.
    Set(file);
}

void CaptureFileHolder::Set(const LFile& file) {
    std::lock_guard<std::mutex> guard(lock_);
    file_ = file;
}

LFile CaptureFileHolder::Get() const {
    std::lock_guard<std::mutex> guard(lock_);
    return file_;
}

void CaptureFileHolder::Forget() {
    Set(LFile());
}

void CaptureFileHolder::Drop() {
    std::lock_guard<std::mutex> guard(lock_);
    // Marking and forgetting share one lock, so no other thread can swap the file in between.
    if (!file_.IsNullFile()) {
        file_.SetFileRemovedAfterDestroy(true);
    }
    file_ = LFile();
}

int32_t HandOverCapturedFile(const LFile& file, LVideoSource& source) {
    if (file.IsNullFile() || !file.IsExist()) {
        return kCapturedFileMissing;
    }
    source = LVideoSource(file, false);
    source.SetTranscodable(false);
    source.SetConversionState(LMpegConversionState::CONVERSION_QUICK_NEEDED);
    return 0;
}

} // namespace Velmora
