// LPlaySource: one clip of a play list: a span of a movie item, optionally with the sound taken from
// a separate audio item.
#pragma once

#include "ClipPreviewer/ClipPreviewerExport.h"

#include "CoreKit/LString.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <cstdint>
#include <memory>

class TImage;

namespace Velmora {

class ILAssetItem;
class ILAssetItemAudio;
class IFormatShifter;

// Made only by LPlaySourceList::CreatePlaySource; lives as long as its list. No lock: built by one
// thread before the list is handed over.
class CLIPPREVIEWER_API LPlaySource {
public:
    ~LPlaySource();
    LPlaySource(const LPlaySource&) = delete;
    LPlaySource& operator=(const LPlaySource&) = delete;

    // The video item's path.
    LString GetFilePath() const;
    // The cut audio item's path; throws NullPointerException ("LPlaySource::GetCutAudioFilePath")
    // without one.
    LString GetCutAudioFilePath() const;
    bool HasCutAudio() const { return static_cast<bool>(m_audio); }
    // Copies of the items' spans when the source was made (0/0 for the audio without cut audio).
    const LVideoTimeSpan& GetVideoSpan() const { return m_videoSpan; }
    const LVideoTimeSpan& GetAudioSpan() const { return m_audioSpan; }
    unsigned int GetTag() const { return m_tag; }
    const LString& GetName() const { return m_name; }
    // Not owned; may be null.
    const TImage* GetStillImage() const { return m_still; }
    // The video span's frame count and duration.
    long long GetFrameCount() const;
    LVideoTime GetDuration() const;
    // A converter for the movie at its own picture size (owned; null without a movie format).
    IFormatShifter* GetFrameShifter() const { return m_shifter; }
    const std::shared_ptr<ILAssetItem>& GetVideoItem() const { return m_video; }
    const std::shared_ptr<ILAssetItemAudio>& GetCutAudioItem() const { return m_audio; }

private:
    friend class LPlaySourceList;
    LPlaySource(std::shared_ptr<ILAssetItem> video, std::shared_ptr<ILAssetItemAudio> audio, unsigned int tag,
                const LString& name, const TImage* still);

    std::shared_ptr<ILAssetItem> m_video;
    std::shared_ptr<ILAssetItemAudio> m_audio;
    IFormatShifter* m_shifter = nullptr;
    unsigned int m_tag;
    LString m_name;
    LVideoTimeSpan m_videoSpan;
    LVideoTimeSpan m_audioSpan;
    const TImage* m_still;
};

} // namespace Velmora
