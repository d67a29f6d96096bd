// ILStructSlideShow: the timed presentation of a photo album: slides, music, timing and transitions.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <cstdint>
#include <memory>

namespace Velmora {

class ILAssetItemAudio;
class ILStructAudioList;
class ILStructSlideCell;
class LGuid;

// Owned by its album. Times are milliseconds. "Marks" means the slide show (and so the album) becomes
// modified; setters mark only when the value changes. Cells are rebuilt only by BuildCells. No locks:
// the album's walk holds the still-list lock.
class DISCLAYOUT_API ILStructSlideShow : public virtual ILStructBase {
public:
    // Timing by time, transitions on, the registry's default duration (else 3000 ms); no mark.
    virtual void ResetSettings() = 0;
    // One cell per still of the album that takes part in the slide show, in album order.
    virtual void BuildCells() = 0;
    virtual void DeleteAllCells() = 0;
    // ArrayIndexOutOfBoundsException "StructSlideShow::GetSlideCell" at or beyond the count.
    virtual ILStructSlideCell* GetSlideCell(unsigned index) = 0;
    virtual unsigned GetSlideCellCount() = 0;
    // The album's still count; 0 outside an album.
    virtual unsigned GetStillCount() = 0;
    virtual void SetViewNameIntoSubtitle(bool view) = 0;
    virtual bool GetViewNameIntoSubtitle() = 0;
    virtual void SetDateTimeIntoSubtitle(bool view) = 0;
    virtual bool GetDateTimeIntoSubtitle() = 0;
    virtual ILStructAudioList* GetMusicList() = 0;
    virtual unsigned GetMusicCount() = 0;
    // The music edits forward to the music list and mark.
    virtual void AddMusic(std::shared_ptr<ILAssetItemAudio> music) = 0;
    virtual void DeleteMusic(unsigned index) = 0;
    virtual void DeleteAllMusic() = 0;
    virtual ILStructAudioList* GetSecondAudioList() = 0;
    virtual int64_t GetMusicTime(unsigned index) = 0;
    virtual int64_t GetTotalMusicTime() = 0;
    // By music: the longer of the two audio lists (n x 3000 ms plus transitions without music); by
    // time: n x play time plus (n - 1) x the effective transition time, n the album's still count.
    virtual int64_t GetTotalTime() = 0;
    virtual void ChangeMusicOrder(unsigned from, unsigned to) = 0;
    virtual void SetCalculateByMusic(bool byMusic) = 0;
    virtual bool IsCalculateByMusic() = 0;
    virtual int64_t GetMusicTimeValue() = 0;
    virtual void SetPlayTime(int64_t ms) = 0;
    virtual void SetMusicTimeValue(int64_t ms) = 0;
    virtual int64_t GetPlayTime() = 0;
    // The music time value while timing follows the music, else the play time.
    virtual int64_t GetEffectivePlayTime() = 0;
    // Always 99000.
    virtual int64_t GetMaxPlayTime() = 0;
    // The preset transition time when above 0, else 3000.
    virtual int64_t GetPresetTransitionTime() = 0;
    // Also raises the longest transition time.
    virtual void SetTransitionTime(int64_t ms) = 0;
    // The random transition time in random mode, else the transition time.
    virtual int64_t GetEffectiveTransitionTime() = 0;
    virtual void RaiseLongestTransitionTime(int64_t ms) = 0;
    virtual int64_t GetLongestTransitionTime() = 0;
    virtual void SetRandomTransitionTime(int64_t ms) = 0;
    // Stores the two identifiers and gives every cell a transition unit carrying them. 0, or 10003
    // (logged) when a unit cannot be made; the cells handled so far keep theirs.
    virtual uint32_t MakeTransitionUnits(const LGuid& pluginGuid, const LGuid& effectGuid) = 0;
    virtual void SetTransitionGuid(const LGuid& guid) = 0;
    virtual const LGuid& GetTransitionGuid() = 0;
    virtual void SetPluginGuid(const LGuid& guid) = 0;
    virtual const LGuid& GetPluginGuid() = 0;
    virtual void SetTransitionKind(int32_t kind) = 0;
    virtual int32_t GetTransitionKind() = 0;
    virtual void SetRandomTransitionMode(bool random) = 0;
    virtual bool IsRandomTransitionMode() = 0;
    virtual void SetUseTransition(bool use) = 0;
    virtual bool IsUseTransition() = 0;
    ~ILStructSlideShow() override;
};

} // namespace Velmora
