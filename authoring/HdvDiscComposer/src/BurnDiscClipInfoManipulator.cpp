// The measuring view of a clip, the list view and the per-disc statistics.
#include "BurnDiscClipInfoManipulator.h"

#include "BurnBytePosition.h"
#include "BurnDiscClipInfo.h"
#include "BurnDiscFilters.h"
#include "BurnEstimateLogicalInfo.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoFormat.h"

#include <cassert>
#include <memory>
#include <string>

namespace Velmora {

namespace {

// Measures clips in frames, milliseconds and bytes and adds the results up per disc. A clip view
// computes its figures once in Measure and repeats this after a span change made through it, while
// the format getters read the items' records on each call. The list view and the statistics create
// a temporary view per clip, so an exception from the byte-position service ends their work too.
// The video system is process-wide, and Measure puts it back to the value it found.
LVideoTime atFrame(int64_t frame) {
    LVideoTime time;
    time.SetFrameIndex(frame);
    return time;
}

// Puts the process video system back when the measurement leaves, as it found it.
class VideoSystemKeeper {
public:
    VideoSystemKeeper() : m_system(LVideoTime::GetVideoSystem()) {}
    ~VideoSystemKeeper() { Restore(); }
    VideoSystemKeeper(const VideoSystemKeeper&) = delete;
    VideoSystemKeeper& operator=(const VideoSystemKeeper&) = delete;
    // Can be called repeatedly between measuring steps; it sets the system only when it differs.
    // The destructor calls it as well, which covers leaving by an exception.
    void Restore() const {
        if (LVideoTime::GetVideoSystem() != m_system) {
            LVideoTime::SetVideoSystem(m_system);
        }
    }

private:
    VIDEO_SYSTEM m_system;
};

} // namespace

// The clip is borrowed and must outlive this view. Measuring starts at once, so a unit that the
// byte-position service rejects, such as one with variable bit rate, makes the constructor throw.
BurnDiscClipInfoManipulator::BurnDiscClipInfoManipulator(BurnDiscClipInfo* clip) : m_clip(clip) {
    assert(clip != nullptr);
    Measure();
}

BurnDiscClipInfoManipulator::~BurnDiscClipInfoManipulator() = default;

// Recomputes every figure from the clip's current items in three steps: the whole file, the in
// point, then the out point with the span. The system is restored between them so that each step
// starts from the same video system.
void BurnDiscClipInfoManipulator::Measure() {
    const VideoSystemKeeper keeper;
    ILStructMediaUnit* unit = m_clip->GetMediaUnit();
    std::shared_ptr<ILAssetItem> picture = unit->GetMediaItem();
    std::shared_ptr<ILAssetItemInfo> info = picture ? picture->GetSourceInfo() : nullptr;
    m_mediaDuration = info && info->GetFormat() != nullptr ? info->GetFormat()->duration : LVideoTime(0);
    // The qualification is needed because the member function of the same name hides the free one
    // inside this class.
    m_fileSize = Velmora::GetFileSize(unit);
    m_mediaMilliSec = m_mediaDuration.GetMilliSec();
    m_mediaFrames = m_mediaDuration.GetFrameIndex();
    keeper.Restore();

    const LVideoTimeSpan span = picture ? picture->GetSpan() : LVideoTimeSpan();
    m_inFrame = span.GetInFrame();
    m_inPosition = atFrame(m_inFrame);
    m_inByteOffset = GetByteOffset(unit, m_inFrame);
    m_inMilliSec = m_inPosition.GetMilliSec();
    keeper.Restore();

    m_outFrame = span.GetOutFrame();
    m_outPosition = atFrame(m_outFrame);
    m_outByteOffset = GetByteOffset(unit, m_outFrame);
    m_outMilliSec = m_outPosition.GetMilliSec();

    // An out point before the in point gives a duration of zero instead of a negative time.
    m_spanDuration = m_outFrame >= m_inFrame ? m_outPosition - m_inPosition : LVideoTime(0);
    // Derived from the span's length, so it can differ by a byte from the difference of the two
    // offsets. With 10 bytes over 4 frames, frames 1 to 2 give 2 bytes here, while the offsets are
    // 2 and 5.
    m_spanSize = Velmora::GetFileSize(unit, m_inFrame, m_outFrame);
    m_spanMilliSec = m_outMilliSec - m_inMilliSec;
    m_spanFrames = m_outFrame - m_inFrame;
    // The offset of frame 1 is the average size of a frame, rounded down: 1000 bytes over 100
    // frames give 10. A file of one frame gives its whole size.
    m_frameSize = GetByteOffset(unit, 1);
}

// Changes the picture item inside the clip's own unit and then refreshes the figures. The span
// field stored in the clip itself is not touched.
void BurnDiscClipInfoManipulator::SetSpan(const LVideoTimeSpan& span) {
    if (std::shared_ptr<ILAssetItem> picture = m_clip->GetMediaUnit()->GetMediaItem()) {
        picture->SetSpan(span);
    }
    Measure();
}

// The measured span is read from the picture item, so this call moves only the sound's range; the
// picture needs its own SetSpan.
void BurnDiscClipInfoManipulator::SetSoundSpan(const LVideoTimeSpan& span) {
    if (std::shared_ptr<ILAssetItem> sound = m_clip->GetMediaUnit()->GetAudioItem()) {
        sound->SetSpan(span);
    }
    Measure();
}

LString BurnDiscClipInfoManipulator::GetSourcePath() const {
    std::shared_ptr<ILAssetItem> picture = m_clip->GetMediaUnit()->GetMediaItem();
    return picture ? LString(picture->GetPathName()) : LString();
}

const BurnDiscUnitInfo& BurnDiscClipInfoManipulator::GetUnit() const { return m_clip->GetUnit(); }
ILStructMediaUnit* BurnDiscClipInfoManipulator::GetMediaUnit() const { return m_clip->GetMediaUnit(); }
const LString& BurnDiscClipInfoManipulator::GetTitleName() const { return m_clip->GetTitleName(); }
const LString& BurnDiscClipInfoManipulator::GetCutName() const { return m_clip->GetCutName(); }
const LVideoTime& BurnDiscClipInfoManipulator::GetThumbnailPosition() const { return m_clip->GetThumbnailPosition(); }

LDateTime BurnDiscClipInfoManipulator::GetRecordingDate() const {
    return m_clip->GetMediaUnit()->GetRecordingDateTime();
}

LFile BurnDiscClipInfoManipulator::GetSourceFile() const {
    std::shared_ptr<ILAssetItem> picture = m_clip->GetMediaUnit()->GetMediaItem();
    return picture ? picture->GetFile() : LFile();
}

// Reads the item directly, so it reflects the latest SetSpan and not the span field kept in the
// clip.
LVideoTimeSpan BurnDiscClipInfoManipulator::GetSourceSpan() const {
    std::shared_ptr<ILAssetItem> picture = m_clip->GetMediaUnit()->GetMediaItem();
    return picture ? picture->GetSpan() : LVideoTimeSpan();
}

// This is the id of the picture in the cloned unit, whereas the clip's GetMediaId starts out with
// the id of the project's item.
int32_t BurnDiscClipInfoManipulator::GetSourceId() const {
    std::shared_ptr<ILAssetItem> picture = m_clip->GetMediaUnit()->GetMediaItem();
    return picture ? static_cast<int32_t>(picture->GetID()) : 0;
}

namespace {

// A field of a format record, or `fallback` without the record.
template <class Format, class Value, class Base>
Value fieldOf(const Format* format, Value Base::*member, Value fallback) {
    // Base is deduced apart from Format so that members inherited from a base record can be
    // passed. Value is deduced from both the member and the fallback, which is why callers spell
    // out the fallback's exact type.
    return format != nullptr ? format->*member : fallback;
}

// A missing item, missing information and a record of another class all end as null. The pointer
// does not own the record, so use it only while the record is held elsewhere.
template <class Format> const Format* formatOf(const std::shared_ptr<ILAssetItem>& item) {
    std::shared_ptr<ILAssetItemInfo> info = item ? item->GetSourceInfo() : nullptr;
    return info ? dynamic_cast<const Format*>(info->GetFormat()) : nullptr;
}

} // namespace

const LVideoFormat* BurnDiscClipInfoManipulator::videoFormat() const {
    return formatOf<LVideoFormat>(m_clip->GetMediaUnit()->GetMediaItem());
}

const LAudioFormat* BurnDiscClipInfoManipulator::audioFormat() const {
    return formatOf<LAudioFormat>(m_clip->GetMediaUnit()->GetAudioItem());
}

int32_t BurnDiscClipInfoManipulator::GetVideoFormatKind() const {
    // Without a record the answer is -1, which keeps it apart from a codec numbered 0; the numeric
    // getters answer 0 instead.
    return fieldOf(videoFormat(), &LVideoFormat::codec, int32_t{-1});
}

uint32_t BurnDiscClipInfoManipulator::GetVideoBitRate() const {
    return fieldOf(videoFormat(), &LVideoFormat::bitRate, uint32_t{0});
}

int32_t BurnDiscClipInfoManipulator::GetVideoBitRateMode() const {
    return fieldOf(videoFormat(), &LVideoFormat::bitRateMode, int32_t{0});
}

uint32_t BurnDiscClipInfoManipulator::GetVideoWidth() const {
    return fieldOf(videoFormat(), &LVideoFormat::width, uint32_t{0});
}

uint32_t BurnDiscClipInfoManipulator::GetVideoHeight() const {
    return fieldOf(videoFormat(), &LVideoFormat::height, uint32_t{0});
}

LString BurnDiscClipInfoManipulator::GetAspectRatioText() const {
    const LVideoFormat* f = videoFormat();
    const std::string text = f != nullptr ? std::to_string(f->aspectX) + ":" + std::to_string(f->aspectY) : "0:0";
    // The text holds only ASCII digits, a colon and perhaps a minus sign, so widening it character
    // by character is a correct conversion to UTF-16. An aspect of 16 and 9 becomes 16:9.
    return LString(std::u16string(text.begin(), text.end()));
}

uint32_t BurnDiscClipInfoManipulator::GetFrameRate() const {
    return fieldOf(videoFormat(), &LVideoFormat::frameRate, uint32_t{0});
}

int32_t BurnDiscClipInfoManipulator::GetAudioFormatKind() const {
    return fieldOf(audioFormat(), &LAudioFormat::codec, int32_t{-1});
}

uint32_t BurnDiscClipInfoManipulator::GetAudioChannels() const {
    return fieldOf(audioFormat(), &LAudioFormat::channels, uint32_t{0});
}

uint32_t BurnDiscClipInfoManipulator::GetSamplingFrequency() const {
    return fieldOf(audioFormat(), &LAudioFormat::samplingRate, uint32_t{0});
}

uint32_t BurnDiscClipInfoManipulator::GetBitsPerSample() const {
    return fieldOf(audioFormat(), &LAudioFormat::bitsPerSample, uint32_t{0});
}

uint32_t BurnDiscClipInfoManipulator::GetAudioBitRate() const {
    return fieldOf(audioFormat(), &LAudioFormat::bitRate, uint32_t{0});
}

int32_t BurnDiscClipInfoManipulator::GetAudioBitRateMode() const {
    // The audio record has no mode field, so its presence alone means constant, with the same
    // value 1 that the byte-position service uses; 0 means there is no record.
    return audioFormat() != nullptr ? 1 : 0;
}

BurnDiscClipInfoListManipulator::~BurnDiscClipInfoListManipulator() = default;

uint64_t BurnDiscClipInfoListManipulator::GetTotalSpanSize() const {
    uint64_t total = 0;
    for (BurnDiscClipInfo& clip : *m_list) {
        // Each clip is measured afresh, so the total follows span changes made since the last
        // call, at the cost of reading all the items again.
        total += BurnDiscClipInfoManipulator(&clip).GetSpanSize();
    }
    return total;
}

BurnDiscClipInfoListStatistics::BurnDiscClipInfoListStatistics(const BurnEstimateLogicalInfo* logical,
                                                               const BurnDiscClipInfoList& list)
    : m_logical(logical) {
    BurnDiscClipInfoList merged;
    // Merging fills a local list, so the caller's clips stay as they are. If it fails, the counts
    // and sums keep their initial values.
    if (!BurnDiscRelocateFilter().Merge(merged, list)) {
        return;
    }
    for (BurnDiscClipInfo& clip : merged) {
        const BurnDiscClipInfoManipulator m(&clip);
        // A clip that uses its whole file counts as copied, with the file's full size and time;
        // every other clip counts as converted, with the figures of its span.
        if (m.IsWholeFile()) {
            ++m_copiedCount;
            m_copyingSize += m.GetFileSize();
            // Rounding is done per clip before adding, since rounding only the sum could come out
            // smaller.
            m_copyingSectorSize += m_logical->RoundUp(m.GetFileSize());
            m_copyingTime += static_cast<uint64_t>(m.GetMediaMilliSec());
        } else {
            ++m_convertedCount;
            m_convertingSize += m.GetSpanSize();
            m_convertingSectorSize += m_logical->RoundUp(m.GetSpanSize());
            // Only converted clips get an estimate with a margin; the plain and rounded sums
            // beside it stay without one.
            m_convertingEstimateSize += m_logical->AddMargin(m.GetSpanSize(), false);
            m_convertingTime += static_cast<uint64_t>(m.GetSpanMilliSec());
        }
    }
}

BurnDiscClipInfoListStatistics::~BurnDiscClipInfoListStatistics() = default;

} // namespace Velmora
