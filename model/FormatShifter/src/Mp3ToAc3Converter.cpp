// Mp3ToAc3Converter: the decode into PCM, the two-group timeline of baseband objects, the pull source.
#include "Mp3ToAc3Converter.h"
#include "QivAudioConverter.h"
#include "ShifterCodes.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "FormatShifter/ILDvFormatShifter.h"
#include "FormatShifter/LDvFormatShifterResult.h"
#include "MediaEngine/IQivBasebandObject.h"
#include "MediaEngine/QivRenderer.h"
#include "MediaEngine/QivTimeline.h"
#include "MediaEngine/TSkeldaMediaObjectManager.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LFileUtility.h"
#include "QelThread/QelObserver.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LResolutionSet.h"
#include "Utility/LVideoSystemSetting.h"
#include "Utility/LVideoTime.h"
#include "os/Text.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

namespace Velmora {

namespace {

// Turns an MP3 item into AC-3 in two stages, both set up by Prepare: a blocking decode into a
// temporary PCM file, then a media-engine render over a timeline whose clips draw from the
// converter itself. While that render runs, the engine calls FillBuffer, which reads the PCM file
// forward. The converter and the file must therefore outlive the render, so teardown ends the
// engine before it closes and deletes the file. m_pcmMutex guards the file handle, which the
// render thread and ClosePcm share.
constexpr int64_t kPcmRate = 48000;
constexpr int kPictureSetting = 0;

// Whether the shifter it watches reported its completion.
class CompletionWatch : public QelObserver {
public:
    // The record arrives untyped, so it is first taken as the base result and then checked by
    // dynamic_cast; results of other kinds give null and are ignored.
    void update(QelObservable&, void* record) override {
        const auto* result = dynamic_cast<const LDvFormatShifterResult*>(static_cast<const LCommandResult*>(record));
        if (result && result->GetResult() == LDvFormatShifterResult::NOTIFY_COMPLETED) m_completed.store(true);
    }
    bool IsCompleted() const { return m_completed.load(); }

private:
    // Atomic, so the notification may come on a different thread from the one that asks
    // IsCompleted.
    std::atomic<bool> m_completed{false};
};

// A baseband object of the process's video system's DVD picture and the given sound, fed by `source`.
IQivBasebandObject* MakeSource(IQivDecodeRequest* source, uint32_t channels, uint32_t channelMask) {
    // The caller owns the one reference returned, or gets null when no object could be made.
    IQivBasebandObject* object = QivCreateBasebandObject();
    if (!object) return nullptr;
    const bool pal = LVideoSystemSetting::IsVideoSystemPal();
    const LResolutionSet& picture = pal ? LResolutionSet::MPEG2_PAL_FULL_NORMAL : LResolutionSet::MPEG2_NTSC_FULL_NORMAL;
    object->SetPictureSize(picture.GetWidth(), picture.GetHeight());
    // 25000/1000 is 25 frames per second, 30000/1001 about 29.97.
    object->SetFrameRate(pal ? 25000 : 30000, pal ? 1000 : 1001);
    object->SetPictureLayout(QIV_BASEBAND_PICTURE_BGR24);
    object->SetPictureSetting(kPictureSetting);
    object->SetAspect(4, 3);
    object->SetSound(48000, 16, channels, channelMask);
    object->SetDecodeRequest(source);
    return object;
}

// A group of `kind` holding one clip of `object` over frames 0 to `frames` - 1; takes over the
// caller's reference on `object`.
bool AddClipGroup(QivTimeline& timeline, int kind, IQivBasebandObject* object, int64_t frames) {
    auto group = std::make_shared<QivGroup>();
    auto track = std::make_shared<QivTrack>();
    auto clip = std::make_shared<QivClip>();
    group->SetKind(kind);
    clip->SetTimelineStart(0);
    // Both ends are inclusive: 48000 frames run from 0 to 47999. A count of zero would give an end
    // of -1, so BuildRender refuses it beforehand.
    clip->SetTimelineEnd(frames - 1);
    clip->SetMediaIn(0);
    clip->SetMediaOut(frames - 1);
    clip->SetMediaObject(object, u"");
    // Given up before the steps that can fail, so the caller never releases the object itself,
    // whatever the result.
    object->Release();
    // The group goes in at the current group count, which appends it: the first group gets index
    // 0, the next one 1.
    return track->AddClip(clip, 0) && group->AddTrack(track, 0) &&
           timeline.AddGroup(group, static_cast<int>(timeline.GetGroups().size()));
}

} // namespace

Mp3ToAc3Converter::Mp3ToAc3Converter() = default;

// Copies the base part only. The PCM path, handle and measurements start empty, so a clone never
// closes or deletes the file of its prototype.
Mp3ToAc3Converter::Mp3ToAc3Converter(const Mp3ToAc3Converter& prototype)
    : QivRenderShifter(prototype), IQivDecodeRequest() {}

Mp3ToAc3Converter::~Mp3ToAc3Converter() {
    // The render pulls from this object: it ends before the reader goes.
    ReleaseEngine();
    ClosePcm();
}

void Mp3ToAc3Converter::ReleaseSource() {
    // The render pulls from the PCM file: it ends first.
    QivRenderShifter::ReleaseSource();
    ClosePcm();
}

void Mp3ToAc3Converter::ClosePcm() {
    // Held across the close, so FillBuffer either finishes its read first or finds a null handle.
    std::lock_guard lock(m_pcmMutex);
    if (m_pcm) {
        std::fclose(m_pcm);
        m_pcm = nullptr;
    }
    // The path is cleared afterwards, which makes a repeated call harmless; Prepare and the
    // teardown methods call this without asking whether a file exists.
    if (!m_pcmPath.IsEmpty() && LFileUtility::IsFileExist(m_pcmPath)) LFileUtility::DeleteFileW(m_pcmPath);
    m_pcmPath = LString();
}

IFormatShifter* Mp3ToAc3Converter::Clone() const { return new Mp3ToAc3Converter(*this); }

bool Mp3ToAc3Converter::CanConvert(const std::shared_ptr<ILAssetItem>& item, const LMediaFormat& target) {
    return IsMp3ToAudio(item, target, LAudioFormat::AC_AC3);
}

// Needs m_pcmPath set beforehand, since the decode writes there.
bool Mp3ToAc3Converter::DecodeToPcm(const LString& source) {
    std::unique_ptr<ILDvFormatShifter> shifter(CreateDvFormatShifter());
    if (!shifter) return false;
    CompletionWatch watch;
    shifter->AddObserver(&watch);
    // The chain ends at the first refusal, so the shifter starts only with both files accepted.
    const bool started = shifter->SetInputAudioFile(LFile(source, 0), ShifterAudioCode(LAudioFormat::AC_MP3)) &&
                         shifter->SetOutputAudioFile(LFile(m_pcmPath, 0), ShifterAudioCode(LAudioFormat::AC_RAW_PCM), 0) &&
                         shifter->Start();
    if (started) shifter->Wait(-1);
    // The watch lives on this stack frame and must be detached before it goes.
    shifter->RemoveObserver(&watch);
    // The end of the wait alone does not prove success; only a completion notice seen by the watch
    // does.
    return started && watch.IsCompleted();
}

bool Mp3ToAc3Converter::Prepare() {
    const std::shared_ptr<ILAssetItem> item = GetSource();
    const auto* target = dynamic_cast<const LAudioFormat*>(GetTargetFormat());
    // A running render is left alone; the engine and PCM file of an earlier Prepare are dropped
    // only after this check.
    if (!item || !target || IsRendering()) return false;
    ReleaseEngine();
    ClosePcm();
    const std::shared_ptr<ILAssetItemInfo> info = item->GetSourceInfo();
    const auto* source = dynamic_cast<const LAudioFormat*>(info ? info->GetFormat() : nullptr);
    LString pcmPath;
    if (!source || !CreateAudioOutputName(u"pcm", pcmPath)) return false;
    // Stored before the decode, so that ClosePcm can also delete a partly written file.
    m_pcmPath = pcmPath;
    // A failed decode leaves no PCM file to read.
    if (!DecodeToPcm(item->GetPathName())) {
        ClosePcm();
        return false;
    }
    {
        std::lock_guard lock(m_pcmMutex);
        m_pcm = std::fopen(Os::Utf16ToUtf8(m_pcmPath.GetString()).c_str(), "rb");
    }
    m_channels = source->GetChannelCount();
    if (!m_pcm || m_channels == 0) {
        // Without a channel count the samples cannot be counted.
        ClosePcm();
        return false;
    }
    const int64_t size = LFile(m_pcmPath, 0).GetFileSize();
    // Two bytes per sample: 1920000 bytes of stereo give 480000 frames, and at 48000 per second
    // 10000 ms. A trailing partial frame is dropped by the division.
    m_pcmFrames = size / m_channels / 2;
    m_durationMs = m_pcmFrames * 1000 / kPcmRate;
    if (!BuildRender(source->channelMask)) {
        ReleaseEngine();
        ClosePcm();
        return false;
    }
    return true;
}

bool Mp3ToAc3Converter::BuildRender(uint32_t channelMask) {
    const auto* target = dynamic_cast<const LAudioFormat*>(GetTargetFormat());
    // The duration is rounded down to whole milliseconds, so fewer than 48 frames count as 0 ms
    // and are refused too.
    if (m_pcmFrames <= 0 || m_durationMs <= 0) return false;
    auto timeline = std::make_shared<QivTimeline>();
    IQivBasebandObject* sound = MakeSource(this, m_channels, channelMask);
    if (!sound || !AddClipGroup(*timeline, QIV_GROUP_AUDIO, sound, m_pcmFrames)) return false;
    IQivBasebandObject* pictures = MakeSource(this, 2, 3);
    if (!pictures || !AddClipGroup(*timeline, QIV_GROUP_PICTURES, pictures, m_durationMs)) return false;

    LString output;
    if (!CreateAudioOutputName(u"ac3", output)) return false;
    // The audio elementary output of the media-engine audio converter; the rate fields of the video
    // block, which a sound-only render does not read, as this path has always given them.
    MovieRenderTarget built;
    // The target can be dereferenced because Prepare, the caller, has already checked that it is
    // an audio format.
    if (!BuildAudioRenderRequest(*target, built)) return false;
    QivRenderRequest& request = built.request;
    request.mpeg.mpegVideo.bitRate = 720;
    request.mpeg.mpegVideo.maxBitRate = 480;
    request.mpeg.mpegVideo.minBitRate = 0;
    SetRenderOutputPath(request, output.GetString());
    std::shared_ptr<QivRenderer> renderer = timeline->GetRenderer();
    if (renderer->SetRequest(request) != QIV_S_OK) {
        // A refused request must not leave a file behind under the reserved output name.
        if (LFileUtility::IsFileExist(output)) LFileUtility::DeleteFileW(output);
        return false;
    }
    // From here the base class holds the timeline, renderer and output path.
    AdoptRender(std::move(timeline), std::move(renderer), output);
    return true;
}

bool Mp3ToAc3Converter::MakeRequest(const IQivMediaObject&, MovieRenderTarget&) {
    return false; // Prepare builds its own timeline and request
}

void Mp3ToAc3Converter::RegisterOutput(const LString& path, LConvertCommandResult& result) {
    LFile file(path, 0);
    file.SetFileRemovedAfterDestroy(true);
    file.SetParentFolderRemovedAfterFileDeleted(true);
    LVideoTime duration;
    // The length comes from the decoded PCM, not from reading the finished AC-3 file.
    duration.SetMilliSec(m_durationMs);
    RegisterConvertedFile(file, result, &duration);
}

// Reports success without touching the buffer or the result.
int32_t Mp3ToAc3Converter::GetPicture(uint32_t, uint32_t, uint32_t, uint8_t*, uint32_t, QivDecodeResult*) {
    return QIV_S_OK;
}

// The position arguments are ignored: each call continues where the last read stopped, so the
// sound is right only when it is pulled in order from the start.
int32_t Mp3ToAc3Converter::FillBuffer(uint32_t, uint32_t, uint32_t, uint32_t sampleFrames, uint8_t* buffer,
                                      uint32_t* length) {
    std::lock_guard lock(m_pcmMutex);
    if (!m_pcm || !buffer || !length) return static_cast<int32_t>(0x80000002u);
    // 1024 frames of stereo make 4096 bytes.
    const size_t bytes = static_cast<size_t>(sampleFrames) * m_channels * 2;
    std::vector<uint8_t> work(bytes, 0);
    const size_t read = std::fread(work.data(), 1, bytes, m_pcm);
    (void)read; // a short read leaves zeros
    // Exchanges the bytes of each 16-bit sample: 34 12 becomes 12 34.
    for (size_t i = 0; i + 1 < bytes; i += 2) std::swap(work[i], work[i + 1]);
    // Never past the engine's buffer.
    const size_t room = *length;
    std::memcpy(buffer, work.data(), std::min(bytes, room));
    // Whatever room lies beyond the requested frames is silenced, so no stale bytes reach the
    // encoder.
    if (room > bytes) std::memset(buffer + bytes, 0, room - bytes);
    return QIV_S_OK;
}

} // namespace Velmora
