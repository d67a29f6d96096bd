// StructMediaUnit: the media unit node, the base of every transition kind.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructMediaUnit.h"

#include "CoreKit/LDateTime.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LMpegConversionState.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTime.h"

#include <memory>

namespace Velmora {

class LVideoSource;

// Owns nothing but its two item references. Copies hold clones of the items, never the same ones.
class StructMediaUnit : public StructBase, public virtual ILStructMediaUnit {
public:
    // Empty items, CONVERSION_NONE; not marked modified.
    explicit StructMediaUnit(StructBase* parent);
    // Items from the arguments; bilingual, recording date and conversion state from the record;
    // a subtitle can be made when the recording date is valid. Marks the unit modified.
    StructMediaUnit(StructBase* parent, const std::shared_ptr<ILAssetItem>& media,
                    std::shared_ptr<ILAssetItem> audio, const LVideoSource& source);
    // Items and state from the arguments, the other fields at their defaults. Marks the unit modified.
    StructMediaUnit(StructBase* parent, const std::shared_ptr<ILAssetItem>& media,
                    std::shared_ptr<ILAssetItem> audio, const LMpegConversionState& state);
    // The node base copied (parent and mark included); clones of both items (the audio clone kept only
    // when it is an audio item); the flags, date and state copied.
    StructMediaUnit(const StructMediaUnit& other);
    StructMediaUnit& operator=(const StructMediaUnit&) = delete;
    ~StructMediaUnit() override;

    void Accept(ILStructVisitor& visitor) override;

    std::shared_ptr<ILAssetItem> GetMediaItem() override { return m_mediaItem; }
    std::shared_ptr<ILAssetItem> GetAudioItem() override { return m_audioItem; }
    void SetMediaItem(std::shared_ptr<ILAssetItem> item) override;
    void SetAudioItem(std::shared_ptr<ILAssetItem> item) override;
    LVideoTime GetDuration() override;
    LVideoTime GetAudioDuration() override;
    bool IsBilingual() override { return m_bilingual; }
    void SetBilingual(bool bilingual) override { m_bilingual = bilingual; }
    void SetRecordingDateTime(const LDateTime& recorded) override { m_recordingDateTime = recorded; }
    const LDateTime& GetRecordingDateTime() override { return m_recordingDateTime; }
    void SetCanCreateSubtitle(bool canCreate) override { m_canCreateSubtitle = canCreate; }
    bool CanCreateSubtitle() override { return m_canCreateSubtitle; }
    const LMpegConversionState& GetMpegConversionState() override { return m_conversionState; }
    void ChangeMpegConversionState(const LMpegConversionState& state) override;
    // A unit of the receiver's own kind; null when memory runs out.
    StructMediaUnit* Clone() override;

    StructMediaUnit* CloneUnit() { return Clone(); }
    // Keeps the part before `offset` (from the unit's in-point) and returns a copy holding the rest;
    // the audio item splits at the same offset when both audio items exist. NoSuchElementException
    // "StructMediaUnit::divideAssetItem" without media items. The caller owns the result.
    virtual StructMediaUnit* DivideAt(const LVideoTime& offset);
    // Absorbs `next` when it continues this unit in the same file (and the same audio file); `next`
    // is then deleted (reset) and the result is true. NoSuchElementException
    // "StructMediaUnit::TryCombine" when either unit has no media item.
    bool TryCombine(std::unique_ptr<StructMediaUnit>& next);
    // Whether `earlier` and this unit can be stored in one DVD title (formats, and the audio bit-rate
    // class of MPEG-2 movies). A missing format is logged and answers false; a record of another
    // format kind throws std::bad_cast.
    bool CanBeStoredSameDvdTitle(StructMediaUnit& earlier);
    // The format of the media item's source record. NoSuchElementException
    // "StructMediaUnit::getVideoFormat" without item or record, std::bad_cast for another kind.
    LVideoFormat getVideoFormat();
    // The same for the audio item (same message).
    LAudioFormat getAudioFormat();

private:
    void divideAssetItem(ILAssetItem* item, ILAssetItem* second, const LVideoTime& offset);

    std::shared_ptr<ILAssetItem> m_mediaItem;
    std::shared_ptr<ILAssetItem> m_audioItem;
    bool m_bilingual = false;
    LDateTime m_recordingDateTime;
    bool m_canCreateSubtitle = false;
    LMpegConversionState m_conversionState;
};

// A clone of `item` when it is an audio item, else empty (also for an empty item).
std::shared_ptr<ILAssetItem> CloneAudioItem(const std::shared_ptr<ILAssetItem>& item);
// A time at `frame`.
LVideoTime TimeAtFrame(long long frame);
// Codecs 3 and 4 (the two MPEG-1 kinds) form one group for joining and for DVD titles.
bool IsMpeg1Codec(int32_t codec);

} // namespace Velmora
