// FrameStore: the rendered frames waiting for the MPEG encoder, handed over in frame order.
#pragma once

#include "TBaseU/TImage.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora {

// Renderers put frames (a null picture for a frame the effect could not render); the encoder's frame
// provider takes them by index. A renderer waits while its frame lies a window's length or more ahead
// of the frame the provider needs next (64 frames unless a run sets fewer: its renderers' runs), so the
// store never holds more than that many pictures. Thread-safe.
class FrameStore {
public:
    static constexpr int64_t kMaxAhead = 64;
    static constexpr size_t kSpares = 8;

    enum class Taken { Frame, Failed, Aborted };

    // The window of the runs from now on: `frames`, 1 to kMaxAhead.
    void SetWindow(int64_t frames);
    // Stores the picture (replacing one of the same index); waits for room first. False, nothing
    // stored, when the store was stopped meanwhile.
    bool Put(int64_t index, std::unique_ptr<TImage> picture);
    // Waits until frame `index` is there (Frame, the picture in `picture`; Failed for a frame stored as
    // unrenderable) or the store is aborted (Aborted).
    Taken Take(int64_t index, std::unique_ptr<TImage>& picture);

    // Makes Take give up.
    void Abort();
    // Makes Put give up.
    void Stop();
    // Drops every picture and clears both marks; the next wanted frame becomes 0.
    void Reset();
    size_t GetCount() const;

    // A picture the provider is done with, kept for a renderer to copy its next frame into (its
    // buffer is used again: no new memory per frame). At most kSpares are kept, none after a Reset.
    void Recycle(std::unique_ptr<TImage> picture);
    // A kept picture, or null.
    std::unique_ptr<TImage> TakeSpare();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::map<int64_t, std::unique_ptr<TImage>> m_frames; // a null picture marks an unrenderable frame
    std::vector<std::unique_ptr<TImage>> m_spares;
    int64_t m_next = 0;
    int64_t m_window = kMaxAhead;
    bool m_aborted = false;
    bool m_stopped = false;
};

} // namespace Velmora
