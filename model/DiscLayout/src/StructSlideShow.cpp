// StructSlideShow: building the slides, the timing rules and the default transition.
#include "StructSlideShow.h"

#include "StructSlideCell.h"
#include "StructStill.h"
#include "StructStillList.h"

#include "DiscLayout/ILStructStillTransitionUnit.h"
#include "DiscLayout/ILStructVisitor.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "Utility/LSlideShowSetting.h"

#include <algorithm>
#include <new>

namespace Velmora {

namespace {

// Turns the stills of the parent album into slide cells and works out how long the show runs from
// play time, transition time and music. BuildCells has to run before MakeTransitionUnits, because
// transition units are attached to the cells that exist at that moment. Settings stored through
// change() mark the show only when the value differs, while music edits and cell rebuilding mark
// it regardless. The album is looked up through the parent node on each use, and without one the
// still count reads as zero.
constexpr int64_t kFallbackDurationMs = 3000;

int64_t defaultDurationMs() {
    unsigned long duration = 0;
    // The stored user setting wins; 3000 ms applies only when loading it fails.
    if (LSlideShowSetting().LoadDefaultDurationTime(&duration)) {
        return static_cast<int64_t>(duration);
    }
    return kFallbackDurationMs;
}

} // namespace

StructSlideShow::StructSlideShow(StructBase* stillList)
    : StructBase(stillList), m_music(this), m_secondAudio(this) {
    ResetSettings();
}

StructSlideShow::~StructSlideShow() {
    // The cells were built with this show as their parent, so they go while its other members
    // still exist.
    m_cells.clear();
}

void StructSlideShow::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructSlideShow(this);
    m_music.Accept(visitor);
    visitor.LeaveStructSlideShow(this);
}

unsigned StructSlideShow::getListIndex(StructBase* node) {
    StructBase* album = GetParentNode();
    if (album == nullptr) {
        return StructBase::getListIndex(node);
    }
    // The album knows itself but not its slide show, so the album is passed in place of this node.
    // Other nodes go through unchanged and are judged by the album.
    return album->getListIndex(IsSameNode(node) ? album : node);
}

template <class T> void StructSlideShow::change(T& field, const T& value) {
    // Storing an equal value leaves the modified state alone, so setting the same value again does
    // not make the show look edited. Types used here need operator== and assignment.
    if (!(field == value)) {
        field = value;
        SetModified();
    }
}

// One loaded duration seeds the play, music and random transition times alike. The fixed
// transition time, the longest transition time, the GUIDs, the name and the subtitle flags keep
// their values, and the reset itself does not mark the show.
void StructSlideShow::ResetSettings() {
    m_calculateByMusic = false;
    m_useTransition = true;
    m_transitionKind = 0;
    m_randomTransitionMode = false;
    const int64_t duration = defaultDurationMs();
    m_playTime = duration;
    m_musicTime = duration;
    m_randomTransitionTime = duration;
    m_presetTransitionTime = -1;
}

StructStillList* StructSlideShow::GetStillList() {
    return dynamic_cast<StructStillList*>(GetParentNode());
}

void StructSlideShow::BuildCells() {
    StructStillList* album = GetStillList();
    if (album == nullptr) {
        return;
    }
    // Old cells go first, so a rebuild does not append duplicates. This also marks the show, even
    // when no still qualifies.
    DeleteAllCells();
    for (unsigned i = 0; i < album->GetStillCount(); ++i) {
        StructStill& still = album->stillAt(i);
        // Excluded stills get no cell, so cell and still indexes can differ: with stills A, B, C
        // and B excluded, cell 1 belongs to C.
        if (!still.IsInSlideShow()) {
            continue;
        }
        auto* cell = new (std::nothrow) StructSlideCell(this, &still);
        if (cell != nullptr) {
            m_cells.emplace_back(cell);
        }
    }
}

void StructSlideShow::DeleteAllCells() {
    m_cells.clear();
    SetModified();
}

ILStructSlideCell* StructSlideShow::GetSlideCell(unsigned index) {
    if (index >= m_cells.size()) {
        throw ArrayIndexOutOfBoundsException("StructSlideShow::GetSlideCell");
    }
    return m_cells[index].get();
}

unsigned StructSlideShow::GetStillCount() {
    StructStillList* album = GetStillList();
    return album != nullptr ? album->GetStillCount() : 0;
}

void StructSlideShow::SetViewNameIntoSubtitle(bool view) {
    change(m_viewNameIntoSubtitle, view);
}

void StructSlideShow::SetDateTimeIntoSubtitle(bool view) {
    change(m_dateTimeIntoSubtitle, view);
}

void StructSlideShow::AddMusic(std::shared_ptr<ILAssetItemAudio> music) {
    m_music.AddStructAudio(std::move(music));
    SetModified();
}

void StructSlideShow::DeleteMusic(unsigned index) {
    m_music.DeleteStructAduio(index);
    SetModified();
}

void StructSlideShow::DeleteAllMusic() {
    m_music.DeleteAllStructAudio();
    SetModified();
}

int64_t StructSlideShow::GetTotalTime() {
    // The count comes from the album rather than the cells, so the total does not depend on
    // BuildCells. The 64-bit type keeps the multiplications below in 64 bits.
    const int64_t stills = GetStillCount();
    int64_t total = 0;
    if (m_calculateByMusic) {
        if (m_music.GetAudioCount() > 0) {
            // The two audio lists count as running side by side, so the longer one sets the length
            // and no transition time is added.
            return std::max(m_music.GetTotalAudioTime(), m_secondAudio.GetTotalAudioTime());
        }
        total = stills * kFallbackDurationMs;
    } else {
        total = GetPlayTime() * stills;
    }
    if (stills > 1) {
        // Transitions lie between stills, one fewer than the stills. With 5 stills, a play time of
        // 3000 and a transition time of 1000, the total is 15000 + 4 * 1000 = 19000 ms. The check
        // above keeps an empty show from adding a negative share.
        total += GetEffectiveTransitionTime() * (stills - 1);
    }
    return total;
}

void StructSlideShow::ChangeMusicOrder(unsigned from, unsigned to) {
    m_music.ChangeStructAudioOrder(from, to);
    SetModified();
}

void StructSlideShow::SetCalculateByMusic(bool byMusic) {
    change(m_calculateByMusic, byMusic);
}

void StructSlideShow::SetPlayTime(int64_t ms) {
    change(m_playTime, ms);
}

void StructSlideShow::SetMusicTimeValue(int64_t ms) {
    change(m_musicTime, ms);
}

int64_t StructSlideShow::GetEffectivePlayTime() {
    return m_calculateByMusic ? m_musicTime : m_playTime;
}

int64_t StructSlideShow::GetPresetTransitionTime() {
    // The reset value -1, like zero, means no preset and reads as 3000 ms.
    return m_presetTransitionTime > 0 ? m_presetTransitionTime : kFallbackDurationMs;
}

void StructSlideShow::SetTransitionTime(int64_t ms) {
    // The longest time only grows: after setting 2000 and then 500, the current time is 500 and
    // the longest stays 2000.
    RaiseLongestTransitionTime(ms);
    change(m_transitionTime, ms);
}

int64_t StructSlideShow::GetEffectiveTransitionTime() {
    return m_randomTransitionMode ? m_randomTransitionTime : m_transitionTime;
}

void StructSlideShow::RaiseLongestTransitionTime(int64_t ms) {
    m_longestTransitionTime = std::max(m_longestTransitionTime, ms);
}

// Stores both GUIDs on the show first, then on the unit of each cell, reusing units that exist.
// With no cells it still stores the GUIDs and returns 0.
uint32_t StructSlideShow::MakeTransitionUnits(const LGuid& pluginGuid, const LGuid& effectGuid) {
    SetPluginGuid(pluginGuid);
    SetTransitionGuid(effectGuid);
    for (auto& cell : m_cells) {
        cell->MakeStillTransitionUnit();
        ILStructStillTransitionUnit* unit = cell->GetStillTransitionUnit();
        if (unit == nullptr) {
            LFILE_LOG(u"MakeTransitionUnits - create transition error.\n");
            // Stops at the first failure without rolling back: the show keeps the new GUIDs, and
            // the cells before this one keep their units.
            return TransitionCreateError;
        }
        unit->SetPluginGuid(pluginGuid);
        unit->SetTransitionGuid(effectGuid);
    }
    return 0;
}

void StructSlideShow::SetTransitionGuid(const LGuid& guid) {
    change(m_transitionGuid, guid);
}

void StructSlideShow::SetPluginGuid(const LGuid& guid) {
    change(m_pluginGuid, guid);
}

void StructSlideShow::SetTransitionKind(int32_t kind) {
    change(m_transitionKind, kind);
}

void StructSlideShow::SetRandomTransitionMode(bool random) {
    change(m_randomTransitionMode, random);
}

void StructSlideShow::SetUseTransition(bool use) {
    change(m_useTransition, use);
}

void StructSlideShow::SetName(const LString& name) {
    change(m_name, name);
}

void StructSlideShow::GetThumbnailData(std::shared_ptr<ILAssetItemPicture>& picture) {
    StructStillList* album = GetStillList();
    // The album's own GetThumbnailData throws when it has no stills, so the empty case is answered
    // here with an empty picture.
    if (album == nullptr || album->GetStillCount() == 0) {
        picture.reset();
        return;
    }
    album->GetThumbnailData(picture);
}

} // namespace Velmora
