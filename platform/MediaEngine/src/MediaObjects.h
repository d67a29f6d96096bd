// The media objects' implementation: plain records filled by the probe, with a reference count.
#pragma once

#include "MediaEngine/IQivMpegObject.h"

#include <atomic>
#include <vector>

namespace Velmora {

// What the probe reads for any media object.
struct QivMediaDescription {
    int kind = 0;
    // Video and audio streams only. An attached cover picture counts here though it does not set
    // hasVideo, so a sound file with a cover can have two.
    int streamCount = 0;
    bool hasVideo = false;
    // With hasVideo set, the probe has made sure that frameCount is above 0.
    QivVideoInfo video;
    bool hasAudio = false;
    QivAudioInfo audio;
    // The probe looks for a recording time only in the two DV kinds.
    bool hasRecordingTime = false;
    QivRecordingTime recordingTime;
};

// What the probe reads for an MPEG object in addition.
struct QivMpegDescription {
    QivMpegInfo mpeg;
    // Audio streams alone, in container order: with video as stream 0 and sound as stream 1, the
    // sound is entry 0.
    std::vector<QivMpegAudioStream> audioStreams;
};

// A channel selection kept in one word (mode in the top byte, then the count, mask low; 0 for
// none), so renders on other threads read it whole.
int32_t StoreChannelSelection(std::atomic<uint64_t>& selection, uint32_t count, uint32_t channelMask, int mode);
bool LoadChannelSelection(const std::atomic<uint64_t>& selection, uint32_t& count, uint32_t& channelMask);
int LoadChannelSelectionMode(const std::atomic<uint64_t>& selection);

// Written over the interface type so that plain and MPEG objects share the counting, the getters
// and the channel selection. The description is fixed at construction; only the count and the
// selection change afterwards.
template <class Interface> class QivMediaObjectBase : public Interface {
public:
    explicit QivMediaObjectBase(const QivMediaDescription& description) : description_(description) {}

    long AddRef() override { return ++references_; }
    long Release() override {
        // The count is kept in a local because the members are gone after the delete. Just one
        // thread can see it reach 0.
        const long left = --references_;
        if (left == 0) {
            // Objects must therefore come from new, as NewMediaObject makes them, and not live on
            // the stack.
            delete this;
        }
        return left;
    }
    int GetKind() const override { return description_.kind; }
    int GetStreamCount() const override { return description_.streamCount; }
    bool HasVideo() const override { return description_.hasVideo; }
    const QivVideoInfo& GetVideoInfo() const override { return description_.video; }
    bool HasAudio() const override { return description_.hasAudio; }
    const QivAudioInfo& GetAudioInfo() const override { return description_.audio; }
    bool GetRecordingTime(QivRecordingTime& time) const override {
        // Without a recording time the caller's value is left as it was.
        if (description_.hasRecordingTime) {
            time = description_.recordingTime;
        }
        return description_.hasRecordingTime;
    }
    int32_t SelectChannels(uint32_t count, uint32_t channelMask, int mode) override {
        return StoreChannelSelection(selection_, count, channelMask, mode);
    }
    bool GetChannelSelection(uint32_t& count, uint32_t& channelMask) const override {
        return LoadChannelSelection(selection_, count, channelMask);
    }
    int GetChannelSelectionMode() const override { return LoadChannelSelectionMode(selection_); }

private:
    QivMediaDescription description_;
    // Starts at 1 for the creator, who gives that reference up with Release and needs no AddRef
    // first.
    std::atomic<long> references_{1};
    std::atomic<uint64_t> selection_{0};
};

class QivMediaObject final : public QivMediaObjectBase<IQivMediaObject> {
public:
    using QivMediaObjectBase::QivMediaObjectBase;
};

// NewMediaObject picks this class when the probe filled an MPEG description, which it does for the
// kind QIV_MEDIA_MPEG.
class QivMpegObject final : public QivMediaObjectBase<IQivMpegObject> {
public:
    QivMpegObject(const QivMediaDescription& description, const QivMpegDescription& mpeg)
        : QivMediaObjectBase(description), mpeg_(mpeg) {}

    const QivMpegInfo& GetMpegInfo() const override { return mpeg_.mpeg; }
    int GetAudioStreamCount() const override { return static_cast<int>(mpeg_.audioStreams.size()); }
    bool GetAudioStream(int index, QivMpegAudioStream& stream) const override {
        // Refuses a bad index before the cast to size_t, which would turn -1 into a huge one; the
        // caller's stream stays unchanged.
        if (index < 0 || index >= GetAudioStreamCount()) {
            return false;
        }
        stream = mpeg_.audioStreams[static_cast<size_t>(index)];
        return true;
    }

private:
    QivMpegDescription mpeg_;
};

} // namespace Velmora
