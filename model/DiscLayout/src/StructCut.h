// StructCut: the cut node, one chapter of a movie title.
#pragma once

#include "StructBase.h"

#include "DiscLayout/ILStructCut.h"

#include "CoreKit/LString.h"
#include "Utility/LVideoTime.h"

#include <memory>
#include <vector>

namespace Velmora {

class LVideoSource;
class StructMediaUnit;
class StructTitlerTransitionUnit;
class ThumbnailKeeper;

// Owns its units (unit 0 is the titler while hasTitler is set) and its thumbnail keeper.
class StructCut : public StructBase, public virtual ILStructCut {
public:
    // The shortest piece a division may leave.
    static constexpr long long MinimumDurationMs = 1000;

    // No units.
    explicit StructCut(StructBase* parent);
    // One media unit from the items and the record, then the synchronous thumbnail request.
    StructCut(StructBase* parent, const std::shared_ptr<ILAssetItem>& video,
              std::shared_ptr<ILAssetItem> audio, const LVideoSource& source);
    // A copy of `titler` alone, as the cut's titler; then the synchronous thumbnail request.
    StructCut(StructBase* parent, StructTitlerTransitionUnit& titler);
    // Takes `unit`, then the synchronous thumbnail request. NullPointerException
    // "StructCut::StructCut" for a null unit (which is then not owned).
    StructCut(StructBase* parent, StructMediaUnit* unit);
    StructCut(const StructCut&) = delete;
    StructCut& operator=(const StructCut&) = delete;
    ~StructCut() override;

    void Accept(ILStructVisitor& visitor) override;
    unsigned getListIndex(StructBase* node) override;
    unsigned getContentIndex(StructBase* node) override;

    bool SetDisplayOnMenu(bool display) override;
    bool GetDisplayOnMenu() override { return m_displayOnMenu; }
    void SetCaptionTitle(const LString& caption) override;
    const LString& GetCaptionTitle() override { return m_captionTitle; }
    bool IsBilingual() override;
    bool CanCombine(ILStructCut* other) override;
    void SetRecordingDateTime(const LDateTime& recorded) override;
    const LDateTime& GetRecordingDateTime() override;
    void SetThumbnailIndexTime(const LVideoTime& time) override;
    const LVideoTime& GetThumbnailIndexTime() override { return m_thumbnailTime; }
    std::shared_ptr<ILAssetItem> GetThumbnailLoopMedia(LVideoTime playTime,
                                                       LVideoTime& sourcePosition) override;
    std::shared_ptr<ILAssetItem> GetMediaItemByTime(LVideoTime cutTime, LVideoTime& sourcePosition) override;
    unsigned GetMediaUnitCount() override { return static_cast<unsigned>(m_units.size()); }
    ILStructMediaUnit* GetMediaUnit(unsigned index) override;
    void AddMediaUnit(ILStructMediaUnit* unit) override;
    void AddMediaUnitFromMedia(const std::shared_ptr<ILAssetItem>& video,
                               std::shared_ptr<ILAssetItem> audio) override;
    int32_t GetTitlerType() override;
    ILStructTitlerTransitionUnit* GetTitlerTransition() override;
    ILStructTitlerTransitionUnit* CreateTitlerTransition(const TITLER_TYPE& type, const LGuid& pluginGuid,
                                                         const LGuid& transitionGuid) override;
    void AddTitlerTransitionUnit(const TITLER_TYPE& type, const LGuid& pluginGuid,
                                 const LGuid& transitionGuid, std::shared_ptr<ILAssetItem> video,
                                 std::shared_ptr<ILAssetItem> audio) override;
    void SetTitler(ILStructTitlerTransitionUnit& titler) override;
    void RemoveTitlerTransition() override;
    void UpdateTitlerTransition() override;
    LVideoTime GetDuration() override;
    unsigned GetCutIndex() override;
    unsigned GetCutListIndex() override;
    void GetIndexThumbnailAsync(QelObserver* observer) override;
    TImage* GetIndexThumbnail() override;
    void CancelIndexThumbnail(QelObserver* observer) override;

    // The unit that plays at `cutTime` and the offset into it. IllegalArgumentException
    // "StructCut::getMediaUnitByTime()" at or beyond the duration.
    void getMediaUnitByTime(const LVideoTime& cutTime, unsigned& index, LVideoTime& offset);
    // Takes the unit out (without parent) and hands it to the caller. ArrayIndexOutOfBoundsException
    // "StructCut::removeMediaUnit()" for a bad index.
    StructMediaUnit* removeMediaUnit(unsigned index);
    // Keeps the material before `position` and returns a new cut (without parent) with the rest. The
    // checks run before anything changes; a forced division inside a leading titler removes the
    // titler first and places the position in the cut as it is without it.
    StructCut* Divide(const LVideoTime& position, bool force);
    // Appends the material of `source` (whose units it takes); the format checks throw
    // VideoFormatMismatchException and its two kinds, "StructCut::checkCombinable()"; a first unit
    // without video format throws std::bad_cast.
    void combine(ILStructCut& source);
    bool hasMultiChannelAudio();
    StructMediaUnit* getFirstRealUnit();
    StructMediaUnit& unitAt(unsigned index);
    // Throws what combining `source`'s first unit onto `first` must refuse (see combine).
    static void checkCombinable(StructMediaUnit& first, StructMediaUnit& source);

    // The units' durations and which of them are transition units, as a division sees them.
    struct Layout {
        std::vector<LVideoTime> durations;
        std::vector<bool> transitions;
    };

private:
    Layout layout();
    // The layout the cut will have once its leading titler is removed (this layout without one).
    Layout layoutWithoutTitler();
    StructTitlerTransitionUnit* leadingTitler();
    void requestThumbnail(QelObserver* observer, bool synchronous);
    void appendUnit(std::unique_ptr<StructMediaUnit> unit);

    LString m_captionTitle;
    bool m_displayOnMenu = true;
    std::vector<std::unique_ptr<StructMediaUnit>> m_units;
    bool m_hasTitler = false;
    LVideoTime m_thumbnailTime;
    std::unique_ptr<ThumbnailKeeper> m_thumbnailKeeper;
};

} // namespace Velmora
