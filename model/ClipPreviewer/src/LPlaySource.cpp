/*
 * Builds one clip of a play list from a movie item and an optional audio item, and answers
 * questions about it. The constructor shares the items, copies their spans and asks for a frame
 * converter; frame count and duration then come from the copied span. A missing video item is
 * tolerated and gives an empty path and a 0/0 span, while asking for the path of missing cut audio
 * throws.
 */
#include "ClipPreviewer/LPlaySource.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemManager.h"
#include "FormatShifter/IFormatShifter.h"
#include "FormatShifter/ILFormatShifterManager.h"

#include "CoreKit/Exceptions.h"
#include "Utility/LPictureFormat.h"
#include "Utility/LVideoFormat.h"

namespace Velmora {

namespace {

// A converter for the movie at its own picture size, when the catalogue has a conversion manager and
// the movie's source record has a video format.
IFormatShifter* CreateFrameShifter(const std::shared_ptr<ILAssetItem>& video) {
    if (!video) {
        return nullptr;
    }
    ILFormatShifterManager* shifters = GetAssetItemManager()->GetFormatShifterManager();
    if (shifters == nullptr) {
        return nullptr;
    }
    // Held in a local pointer because the format read from it is used until the end of the
    // function.
    const std::shared_ptr<ILAssetItemInfo> source = video->GetSourceInfo();
    // The cast gives null for a format that is not video, so such an item gets no converter.
    const auto* format = source ? dynamic_cast<const LVideoFormat*>(source->GetFormat()) : nullptr;
    if (format == nullptr) {
        return nullptr;
    }
    LPictureFormat picture;
    picture.width = static_cast<int32_t>(format->width);
    picture.height = static_cast<int32_t>(format->height);
    return shifters->CreateShifter(video, picture);
}

} // namespace

// The spans are read from the members, since the parameters have been moved from by then. This
// works because m_video and m_audio are declared before the spans.
LPlaySource::LPlaySource(std::shared_ptr<ILAssetItem> video, std::shared_ptr<ILAssetItemAudio> audio,
                         unsigned int tag, const LString& name, const TImage* still)
    : m_video(std::move(video)), m_audio(std::move(audio)), m_tag(tag), m_name(name),
      m_videoSpan(m_video ? m_video->GetSpan() : LVideoTimeSpan(0, 0)),
      m_audioSpan(m_audio ? m_audio->GetSpan() : LVideoTimeSpan(0, 0)), m_still(still) {
    m_shifter = CreateFrameShifter(m_video);
}

// The converter belongs to the source; deleting null is fine when none was made.
LPlaySource::~LPlaySource() { delete m_shifter; }

LString LPlaySource::GetFilePath() const { return m_video ? m_video->GetPathName() : LString(); }

LString LPlaySource::GetCutAudioFilePath() const {
    if (!m_audio) {
        throw NullPointerException("LPlaySource::GetCutAudioFilePath");
    }
    return m_audio->GetPathName();
}

long long LPlaySource::GetFrameCount() const { return m_videoSpan.GetTotalFrameCount(); }

LVideoTime LPlaySource::GetDuration() const { return m_videoSpan.GetDuration(); }

} // namespace Velmora
