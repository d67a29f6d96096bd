// StructSlideShow: the slide show of a photo album: slides, music, timing and transitions.
#pragma once

#include "StructAudioList.h"
#include "StructBase.h"

#include "DiscLayout/ILStructSlideShow.h"

#include "CoreKit/LString.h"
#include "Utility/LGuid.h"

#include <memory>
#include <vector>

namespace Velmora {

class ILAssetItemPicture;
class StructSlideCell;
class StructStillList;

class StructSlideShow : public StructBase, public virtual ILStructSlideShow {
public:
    // The slide show of `stillList` (its parent), with the reset settings.
    explicit StructSlideShow(StructBase* stillList);
    StructSlideShow(const StructSlideShow&) = delete;
    StructSlideShow& operator=(const StructSlideShow&) = delete;
    ~StructSlideShow() override;

    // The slide show, then its music list (cells and the second list are not walked).
    void Accept(ILStructVisitor& visitor) override;
    // Asked about itself, a slide show answers with its album's index (the album stands for it).
    unsigned getListIndex(StructBase* node) override;

    void ResetSettings() override;
    void BuildCells() override;
    void DeleteAllCells() override;
    ILStructSlideCell* GetSlideCell(unsigned index) override;
    unsigned GetSlideCellCount() override { return static_cast<unsigned>(m_cells.size()); }
    unsigned GetStillCount() override;
    void SetViewNameIntoSubtitle(bool view) override;
    bool GetViewNameIntoSubtitle() override { return m_viewNameIntoSubtitle; }
    void SetDateTimeIntoSubtitle(bool view) override;
    bool GetDateTimeIntoSubtitle() override { return m_dateTimeIntoSubtitle; }
    ILStructAudioList* GetMusicList() override { return &m_music; }
    unsigned GetMusicCount() override { return m_music.GetAudioCount(); }
    void AddMusic(std::shared_ptr<ILAssetItemAudio> music) override;
    void DeleteMusic(unsigned index) override;
    void DeleteAllMusic() override;
    ILStructAudioList* GetSecondAudioList() override { return &m_secondAudio; }
    int64_t GetMusicTime(unsigned index) override { return m_music.GetAudioTime(index); }
    int64_t GetTotalMusicTime() override { return m_music.GetTotalAudioTime(); }
    int64_t GetTotalTime() override;
    void ChangeMusicOrder(unsigned from, unsigned to) override;
    void SetCalculateByMusic(bool byMusic) override;
    bool IsCalculateByMusic() override { return m_calculateByMusic; }
    int64_t GetMusicTimeValue() override { return m_musicTime; }
    void SetPlayTime(int64_t ms) override;
    void SetMusicTimeValue(int64_t ms) override;
    int64_t GetPlayTime() override { return m_playTime; }
    int64_t GetEffectivePlayTime() override;
    int64_t GetMaxPlayTime() override { return 99000; }
    int64_t GetPresetTransitionTime() override;
    void SetTransitionTime(int64_t ms) override;
    int64_t GetEffectiveTransitionTime() override;
    void RaiseLongestTransitionTime(int64_t ms) override;
    int64_t GetLongestTransitionTime() override { return m_longestTransitionTime; }
    void SetRandomTransitionTime(int64_t ms) override { m_randomTransitionTime = ms; }
    uint32_t MakeTransitionUnits(const LGuid& pluginGuid, const LGuid& effectGuid) override;
    void SetTransitionGuid(const LGuid& guid) override;
    const LGuid& GetTransitionGuid() override { return m_transitionGuid; }
    void SetPluginGuid(const LGuid& guid) override;
    const LGuid& GetPluginGuid() override { return m_pluginGuid; }
    void SetTransitionKind(int32_t kind) override;
    int32_t GetTransitionKind() override { return m_transitionKind; }
    void SetRandomTransitionMode(bool random) override;
    bool IsRandomTransitionMode() override { return m_randomTransitionMode; }
    void SetUseTransition(bool use) override;
    bool IsUseTransition() override { return m_useTransition; }

    // The title the menu links give it; a change marks the slide show.
    void SetName(const LString& name);
    const LString& GetName() const { return m_name; }
    // The owning album, or null when the parent is of another kind.
    StructStillList* GetStillList();
    // The album's thumbnail picture; empty outside an album or for an empty one.
    void GetThumbnailData(std::shared_ptr<ILAssetItemPicture>& picture);

    // The result of MakeTransitionUnits when a cell's unit cannot be made.
    static constexpr uint32_t TransitionCreateError = 10003;

private:
    // Stores `value` into `field` and marks when it differs.
    template <class T> void change(T& field, const T& value);

    LString m_name;
    std::vector<std::unique_ptr<StructSlideCell>> m_cells;
    StructAudioList m_music;
    StructAudioList m_secondAudio;
    bool m_calculateByMusic = false;
    int64_t m_playTime = 0;
    int64_t m_musicTime = 0;
    int64_t m_transitionTime = 0;
    int64_t m_longestTransitionTime = 0;
    int64_t m_randomTransitionTime = 0;
    int64_t m_presetTransitionTime = -1;
    bool m_viewNameIntoSubtitle = false;
    bool m_dateTimeIntoSubtitle = false;
    LGuid m_transitionGuid;
    int32_t m_transitionKind = 0;
    LGuid m_pluginGuid;
    bool m_randomTransitionMode = false;
    bool m_useTransition = true;
};

} // namespace Velmora
