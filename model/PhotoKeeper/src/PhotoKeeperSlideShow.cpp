// PhotoKeeperSlideShow: the still manager's scene-change effects, slide-show settings and rebuild.
#include "PhotoKeeper.h"

#include "ImportCommands.h"
#include "MediaRegistration.h"

#include "PhotoKeeper/PhotoKeeperCommandId.h"

#include "AssetItem/ILAssetItemAudio.h"
#include "AssetItem/ILAssetItemPicture.h"
#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LStringArray.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructAudio.h"
#include "DiscLayout/ILStructAudioList.h"
#include "DiscLayout/ILStructSlideCell.h"
#include "DiscLayout/ILStructSlideShow.h"
#include "DiscLayout/ILStructStill.h"
#include "DiscLayoutInterface/ILStructStillList.h"
#include "DiscLayout/ILStructStillTransitionUnit.h"
#include "DcimPictures.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "EffectKeeper/ILTransitionContainer.h"
#include "EffectKeeper/ILTransitionDataSceneChange.h"
#include "TransitionInterface/TransitionInfo.h"
#include "Utility/LSlideShowSetting.h"
#include "Utility/LVideoTime.h"
#include "Utility/LVideoTimeSpan.h"

#include <algorithm>
#include <ctime>
#include <new>

namespace Velmora {
namespace {

// Holds the settings of the selected list's slide show and works out its timing. The simple
// getters and setters look up the show first and return zero, false or null, or do nothing, when
// there is none. RebuildSlideShow() is the main path: it builds the cells, gives transitions to
// those with a successor, fills the play list from the music and lays pictures and transitions
// along one time line. These steps depend on each other's results, so their order is fixed. Effect
// names, GUIDs and durations come from a single catalogue entry found by sceneChanges().
constexpr int kNoSceneChangeCatalogue = 10002;
// Three seconds for a still.
constexpr int64_t kDefaultStillTimeMs = 3000;
constexpr const char16_t* kFallbackTransition = u"{44DC170E-059C-4735-ADE2-CB230500A49F}";

} // namespace

LGuid DefaultTransitionGuid() {
    GUID guid{};
    // Read again on each call, so a changed setting is picked up without a restart.
    if (LSlideShowSetting().LoadDefaultTransitionGuid(guid)) {
        return LGuid(guid);
    }
    return LGuid(LString(kFallbackTransition));
}

// Null covers two cases, no selected list and a list without a slide show, and the callers treat
// them alike.
ILStructSlideShow* PhotoKeeper::selectedSlideShow() {
    ILStructStillList* list = getDvdStructManager().GetSelectedStillList();
    return list != nullptr ? list->GetSlideShow() : nullptr;
}

ILTransitionDataSceneChange* PhotoKeeper::sceneChanges() {
    // Held for the whole lookup, so a second thread waits for the finished result and can't see
    // half-filled fields.
    std::lock_guard<std::mutex> lock(m_catalogueLock);
    if (!m_catalogueTried) {
        // Set before the lookup, so a missing container is not searched for again and later calls
        // go on returning null.
        m_catalogueTried = true;
        m_container = m_effects.GetTransitionContainer(static_cast<int>(TransitionCategory::SceneChange));
        // The count is checked first because an empty container has no first element to read
        // below.
        if (m_container != nullptr && m_container->GetCount() > 0) {
            ILTransitionData** first = nullptr;
            m_container->Begin(first);
            // Just the first entry is considered. If it is of another type the cast gives null,
            // which counts as having no catalogue.
            m_sceneChange = dynamic_cast<ILTransitionDataSceneChange*>(first[0]);
        }
    }
    return m_sceneChange;
}

LGuid PhotoKeeper::pluginGuid() {
    ILTransitionDataSceneChange* entry = sceneChanges();
    // The entry's GUID comes as a pointer that may be null, so it is tested before it is copied.
    return entry != nullptr && entry->GetGuid() != nullptr ? LGuid(*entry->GetGuid()) : LGuid();
}

ITransition* PhotoKeeper::CreateSceneChange(int effect) {
    ILTransitionDataSceneChange* entry = sceneChanges();
    return entry != nullptr ? entry->CreateEffect(effect) : nullptr;
}

LGuid PhotoKeeper::GetSceneChangeGuid(int effect) {
    ILTransitionDataSceneChange* entry = sceneChanges();
    return entry != nullptr ? LGuid(entry->GetEffectGuid(effect)) : LGuid();
}

int PhotoKeeper::GetSceneChangeCount() {
    ILTransitionDataSceneChange* entry = sceneChanges();
    // A negative count becomes 0, so callers can use the number as a loop limit and a range bound.
    return entry != nullptr ? std::max(entry->GetEffectCount(), 0) : 0;
}

LString PhotoKeeper::GetSceneChangeName(int effect) {
    ILTransitionDataSceneChange* entry = sceneChanges();
    if (entry == nullptr) {
        return LString();
    }
    if (ILStructSlideShow* show = selectedSlideShow()) {
        // Asking for a name is not a pure read: the effect's duration is also passed to the
        // selected show as a candidate for its longest transition.
        show->RaiseLongestTransitionTime(entry->GetEffectDuration(effect));
    }
    return entry->GetEffectName(effect);
}

int64_t PhotoKeeper::GetSceneChangeDuration(int effect) {
    ILTransitionDataSceneChange* entry = sceneChanges();
    return entry != nullptr ? entry->GetEffectDuration(effect) : 0;
}

// Looks through the durations of the effects and gives 0 when there are none.
// EstimateDcimSlideShowTime() uses it for random mode, where the effects are not yet known.
int64_t PhotoKeeper::GetMaxSceneChangeDuration() {
    int64_t longest = 0;
    for (int i = 0; i < GetSceneChangeCount(); ++i) {
        longest = std::max(longest, GetSceneChangeDuration(i));
    }
    return longest;
}

int64_t PhotoKeeper::averageEffectLength() {
    const int count = GetSceneChangeCount();
    int64_t sum = 0;
    for (int i = 0; i < count; ++i) {
        sum += GetSceneChangeDuration(i);
    }
    // The test keeps an empty catalogue from dividing by zero. The division drops the remainder:
    // 1000, 1500 and 1501 ms give 4001 / 3 = 1333.
    return count > 0 ? sum / count : 0;
}

void PhotoKeeper::SelectTransition(int effect) {
    ILStructSlideShow* show = selectedSlideShow();
    if (show == nullptr) {
        return;
    }
    // A number outside the catalogue gets a null GUID, while the number itself is still stored as
    // the kind below.
    show->SetTransitionGuid(effect >= 0 && effect < GetSceneChangeCount() ? GetSceneChangeGuid(effect)
                                                                          : LGuid());
    show->SetTransitionKind(effect);
    show->SetPluginGuid(pluginGuid());
    show->SetTransitionTime(GetSceneChangeDuration(effect));
}

int PhotoKeeper::GetSelectedTransition() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetTransitionKind() : 0;
}

// The kind is a position in the catalogue and can go stale, while the GUID names the effect
// itself. This finds the position again from the GUID, for the shows of the whole structure and
// not just the selected one.
void PhotoKeeper::RefreshTransitionIndexes() {
    ILDvdStructManager& structure = getDvdStructManager();
    const int count = GetSceneChangeCount();
    for (unsigned i = 0; i < structure.GetStillListCount(); ++i) {
        ILStructSlideShow* show = structure.GetStillList(i)->GetSlideShow();
        if (show == nullptr) {
            continue;
        }
        // A GUID that is not in the catalogue falls back to effect 0. When effects share a GUID,
        // the lowest number wins.
        int index = 0;
        for (int e = 0; e < count; ++e) {
            if (GetSceneChangeGuid(e) == show->GetTransitionGuid()) {
                index = e;
                break;
            }
        }
        show->SetTransitionKind(index);
    }
}

void PhotoKeeper::SetUseTransition(bool use) {
    if (ILStructSlideShow* show = selectedSlideShow()) {
        show->SetUseTransition(use);
    }
}

bool PhotoKeeper::IsUseTransition() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr && show->IsUseTransition();
}

void PhotoKeeper::SetRandomTransition(bool random) {
    if (ILStructSlideShow* show = selectedSlideShow()) {
        show->SetRandomTransitionMode(random);
    }
}

bool PhotoKeeper::IsRandomTransition() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr && show->IsRandomTransitionMode();
}

// The fixed default, not the show's own setting; 0 tells that there is no show to apply it to.
int64_t PhotoKeeper::GetDefaultStillTime() {
    return selectedSlideShow() != nullptr ? kDefaultStillTimeMs : 0;
}

int PhotoKeeper::ApplyDefaultTransition(ILStructSlideShow* slideShow, bool random) {
    if (slideShow == nullptr) {
        return kNoSceneChangeCatalogue;
    }
    // Stored before the catalogue is checked, so the random mode changes even when the call then
    // returns kNoSceneChangeCatalogue.
    slideShow->SetRandomTransitionMode(random);
    const LGuid defaultGuid = DefaultTransitionGuid();
    const LGuid plugin = pluginGuid();
    // A null plug-in GUID is how pluginGuid() reports that there is no usable catalogue entry.
    if (plugin.IsNullGuid()) {
        return kNoSceneChangeCatalogue;
    }
    return static_cast<int>(slideShow->MakeTransitionUnits(plugin, defaultGuid));
}

void PhotoKeeper::SetNameInSubtitle(bool show) {
    if (ILStructSlideShow* slides = selectedSlideShow()) {
        slides->SetViewNameIntoSubtitle(show);
    }
}

bool PhotoKeeper::IsNameInSubtitle() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr && show->GetViewNameIntoSubtitle();
}

void PhotoKeeper::SetDateInSubtitle(bool show) {
    if (ILStructSlideShow* slides = selectedSlideShow()) {
        slides->SetDateTimeIntoSubtitle(show);
    }
}

bool PhotoKeeper::IsDateInSubtitle() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr && show->GetDateTimeIntoSubtitle();
}

ILStructAudioList* PhotoKeeper::GetBgmList() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetMusicList() : nullptr;
}

unsigned PhotoKeeper::GetBgmCount() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetMusicCount() : 0;
}

// A missing or unusable file is skipped without a report; AddBgms() is the variant that records
// failures.
void PhotoKeeper::AddSlideShowBgm(const LString& path) {
    ILStructSlideShow* show = selectedSlideShow();
    if (show == nullptr || !FileExists(path)) {
        return;
    }
    if (std::shared_ptr<ILAssetItemAudio> music = RegisterMusic(m_catalogue, LFile(path, 1))) {
        show->AddMusic(music);
    }
}

// Adds to the list it is given, which need not belong to the selected slide show.
void PhotoKeeper::AddBgm(const LString& path, ILStructAudioList* audioList) {
    if (audioList == nullptr || !FileExists(path)) {
        return;
    }
    if (std::shared_ptr<ILAssetItemAudio> music = RegisterMusic(m_catalogue, LFile(path, 1))) {
        audioList->AddStructAudio(music);
    }
}

void PhotoKeeper::AddBgms(const LStringArray& paths, ILStructAudioList* audioList, LErrorFileList& failed) {
    if (audioList == nullptr) {
        return;
    }
    for (unsigned i = 0; i < paths.GetCount(); ++i) {
        const LString& path = paths.GetString(i);
        if (!FileExists(path)) {
            failed.AddErrorFile(path, PHOTOKEEPER_FILE_MISSING);
            // A failed file does not end the batch; the ones after it are still tried, in the
            // order given.
            continue;
        }
        AddMusicFile(m_catalogue, LFile(path, 1), *audioList, failed);
    }
}

int PhotoKeeper::AddBgmsFileListAsync(const LStringArray& paths, ILStructAudioList* audioList,
                                      LErrorFileList& failed) {
    // Must come before the command is submitted, or an abort left over from an earlier import
    // could stop this one.
    m_musicAbort.store(0);
    return submit(new (std::nothrow) CommandAddBgmsFileListAsync(getCommandObservable(), m_catalogue, paths,
                                                                 audioList, failed, m_musicAbort));
}

void PhotoKeeper::RemoveBgm(unsigned index) {
    if (ILStructSlideShow* show = selectedSlideShow()) {
        show->DeleteMusic(index);
    }
}

int64_t PhotoKeeper::GetBgmLengthAt(unsigned index) {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetMusicTime(index) : 0;
}

int64_t PhotoKeeper::GetSelectedBgmLength() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetTotalMusicTime() : 0;
}

int64_t PhotoKeeper::GetBgmLength(unsigned listIndex) {
    ILStructSlideShow* show = getDvdStructManager().GetStillList(listIndex)->GetSlideShow();
    return show != nullptr ? show->GetTotalMusicTime() : 0;
}

void PhotoKeeper::MoveBgm(unsigned from, unsigned to) {
    ILStructSlideShow* show = selectedSlideShow();
    // With no music there is no order to change, so the call is dropped.
    if (show != nullptr && show->GetMusicCount() > 0) {
        show->ChangeMusicOrder(from, to);
    }
}

void PhotoKeeper::SetFitToBgm(bool fit) {
    if (ILStructSlideShow* show = selectedSlideShow()) {
        show->SetCalculateByMusic(fit);
    }
}

bool PhotoKeeper::IsFitToBgm() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr && show->IsCalculateByMusic();
}

void PhotoKeeper::SetStillTime(int64_t ms) {
    if (ILStructSlideShow* show = selectedSlideShow()) {
        // The lower bound keeps a still on screen at least as long as the preset transition. With
        // a preset of 1000 and a maximum of 10000, a request for 500 becomes 1000 and one for
        // 12000 becomes 10000. The preset must not exceed the maximum, as std::clamp requires
        // ordered bounds.
        show->SetPlayTime(std::clamp(ms, show->GetPresetTransitionTime(), show->GetMaxPlayTime()));
    }
}

int64_t PhotoKeeper::GetEffectiveStillTime() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetEffectivePlayTime() : 0;
}

// Returns the stored value that buildPlayList() writes in fit mode; nothing is worked out here, so
// it can be older than the latest change to music or stills.
int64_t PhotoKeeper::GetFitStillTime() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetMusicTimeValue() : 0;
}

int64_t PhotoKeeper::GetStillTime() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetPlayTime() : 0;
}

int64_t PhotoKeeper::GetMaxStillTime() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetMaxPlayTime() : 0;
}

// The same lower bound that SetStillTime() enforces.
int64_t PhotoKeeper::GetMinStillTime() {
    ILStructSlideShow* show = selectedSlideShow();
    return show != nullptr ? show->GetPresetTransitionTime() : 0;
}

int PhotoKeeper::randomEffectAfter(const LGuid& previous) {
    const int count = GetSceneChangeCount();
    // With fewer than two effects there is nothing to draw besides effect 0.
    if (count < 2) {
        return 0;
    }
    // Bounded, so effects that all share the previous GUID cannot keep the draw going for ever.
    int effect = 1;
    for (int attempt = 0; attempt < count * 10 + 10; ++attempt) {
        // Drawing from count - 1 values and adding 1 leaves out effect 0: with 5 effects, a draw
        // of 0 to 3 becomes effect 1 to 4.
        effect = m_bag.Draw(count - 1, m_random) + 1;
        // With two effects, effect 1 is the sole choice, so a repeat is accepted at once.
        // Otherwise a draw with the previous GUID is tried again, up to 60 times for 5 effects,
        // after which the last draw stands.
        if (count == 2 || !(GetSceneChangeGuid(effect) == previous)) {
            break;
        }
    }
    return effect;
}

int64_t PhotoKeeper::assignTransitions(ILStructSlideShow& show) {
    m_random.Seed(static_cast<uint32_t>(std::time(nullptr)));
    const unsigned cells = show.GetSlideCellCount();
    int64_t total = 0;
    // A single cell has no successor, so there is no transition to make.
    if (cells < 2) {
        return 0;
    }
    const LGuid plugin = pluginGuid();
    LGuid previous;
    // Stops before the last cell: with 4 cells, cells 0, 1 and 2 get a transition.
    for (unsigned c = 0; c + 1 < cells; ++c) {
        ILStructSlideCell* cell = show.GetSlideCell(c);
        cell->MakeStillTransitionUnit();
        ILStructStillTransitionUnit* unit = cell->GetStillTransitionUnit();
        // A cell without a unit adds nothing to the total, which matches placeCells(), where such
        // a cell gets no transition time either.
        if (unit == nullptr) {
            continue;
        }
        unit->SetPluginGuid(plugin);
        int effect = show.GetTransitionKind();
        LGuid guid = show.GetTransitionGuid();
        if (show.IsRandomTransitionMode()) {
            effect = randomEffectAfter(previous);
            guid = GetSceneChangeCount() < 2 ? LGuid() : GetSceneChangeGuid(effect);
            // Remembered so that the next draw can avoid the same effect twice in a row.
            previous = guid;
        }
        unit->SetTransitionGuid(guid);
        const int64_t length = GetSceneChangeDuration(effect);
        total += length;
        // Not positions yet: with the first time at 0, the second time carries the plain length.
        // placeCells() reads it from there and then writes the real positions over it.
        unit->SetFirstTime(LVideoTime(0));
        unit->SetSecondTime(LVideoTime(length));
    }
    return total;
}

namespace {

// The play list entry is made from the same audio item as the music entry, so a track can be
// repeated without registering its file again.
void AppendEntry(ILStructAudioList& music, unsigned index, ILStructAudioList& playList) {
    std::shared_ptr<ILAssetItemAudio> item;
    music.GetStructAudio(index)->GetAudio(item);
    playList.AddStructAudio(item);
}

} // namespace

void PhotoKeeper::buildPlayList(ILStructSlideShow& show, int64_t transitions) {
    ILStructAudioList* playList = show.GetSecondAudioList();
    ILStructAudioList* music = show.GetMusicList();
    if (playList == nullptr || music == nullptr) {
        return;
    }
    // Cleared before the check for empty music, so that a show whose music was removed does not
    // keep its old play list.
    playList->DeleteAllStructAudio();
    const unsigned entries = music->GetAudioCount();
    const int64_t musicLength = music->GetTotalAudioTime();
    if (entries == 0) {
        return;
    }
    // At least 1, because the time per still is found by dividing by it.
    const int64_t cells = std::max<int64_t>(show.GetSlideCellCount(), 1);
    if (show.IsCalculateByMusic()) {
        int64_t length = musicLength;
        unsigned extra = 0;
        int64_t perStill = (length - transitions) / cells;
        // Repeats tracks until a still gets at least the preset transition time. With 10 cells,
        // 9000 ms of transitions, a preset of 2000 and one track of 20000 ms, the first share is
        // 11000 / 10 = 1100; one repeat gives 31000 / 10 = 3100 and the loop ends. Music of zero
        // length would add nothing and loop for ever, hence the first test.
        while (musicLength > 0 && perStill < show.GetPresetTransitionTime()) {
            length += music->GetAudioTime(extra % entries);
            ++extra;
            perStill = (length - transitions) / cells;
        }
        show.SetMusicTimeValue(perStill);
        // Wraps around the tracks in the same order as the loop above, so the play list has the
        // length that was used for the share.
        for (unsigned i = 0; i < entries + extra; ++i) {
            AppendEntry(*music, i % entries, *playList);
        }
        return;
    }
    // Here the still time is fixed and the music follows it. With 10 cells of 3000 ms and 9000 ms
    // of transitions, 39000 ms are wanted, so a track of 20000 ms is entered twice; the last entry
    // may run past the end of the show.
    const int64_t wanted = cells * show.GetPlayTime() + transitions;
    for (unsigned i = 0; musicLength > 0 && playList->GetTotalAudioTime() < wanted; ++i) {
        AppendEntry(*music, i % entries, *playList);
    }
}

void PhotoKeeper::placeCells(ILStructSlideShow& show, int64_t transitions) {
    const unsigned cells = show.GetSlideCellCount();
    ILStructAudioList* playList = show.GetSecondAudioList();
    const int64_t playLength = playList != nullptr ? playList->GetTotalAudioTime() : 0;
    const bool fitting = show.IsCalculateByMusic();
    // Needs the finished play list, whose length is what the stills are fitted to. The values are
    // used in fit mode, one for each cell index.
    const std::vector<int64_t> fitted = FitShowTimes(playLength, transitions, cells);
    int64_t position = 0;
    for (unsigned i = 0; i < cells; ++i) {
        ILStructSlideCell* cell = show.GetSlideCell(i);
        ILStructStill* still = cell->GetStill();
        // A cell without a still takes no time, so the following cells move up.
        if (still == nullptr) {
            continue;
        }
        ILStructStillTransitionUnit* unit = cell->GetStillTransitionUnit();
        // Must be read before the unit's times are overwritten below. A second run without
        // assignTransitions() in between would take an end position for a length. The last cell
        // counts as having no transition.
        const int64_t length = (unit != nullptr && i + 1 < cells) ? unit->GetSecondTime().GetMilliSec() : 0;
        const int64_t showTime = fitting ? fitted[i] : show.GetPlayTime();
        if (std::shared_ptr<ILAssetItemPicture> picture = still->GetPicture()) {
            // The span covers the still alone, without its transition. With 3000 ms stills and
            // 1000 ms transitions, the first picture has 0 to 3000, the transition 3000 to 4000
            // and the second picture 4000 to 7000.
            picture->SetSpan(LVideoTimeSpan(position, position + showTime));
        }
        position += showTime;
        if (unit != nullptr) {
            unit->SetFirstTime(LVideoTime(position));
            unit->SetSecondTime(LVideoTime(position + length));
            position += length;
        }
    }
}

void PhotoKeeper::RebuildSlideShow(unsigned listIndex) {
    ILDvdStructManager& structure = getDvdStructManager();
    if (listIndex >= structure.GetStillListCount()) {
        return;
    }
    ILStructSlideShow* show = structure.GetStillList(listIndex)->GetSlideShow();
    if (show == nullptr) {
        return;
    }
    show->SetRandomTransitionTime(averageEffectLength());
    // Comes before the three steps below, since they take the number of cells and the cells
    // themselves from the show.
    show->BuildCells();
    // The sum is kept and passed on, because the music length and the fitted still times both have
    // to allow for the transitions.
    const int64_t transitions = assignTransitions(*show);
    buildPlayList(*show, transitions);
    placeCells(*show, transitions);
}

void PhotoKeeper::RebuildAllSlideShows() {
    for (unsigned i = 0; i < getDvdStructManager().GetStillListCount(); ++i) {
        RebuildSlideShow(i);
    }
}

int64_t PhotoKeeper::EstimateDcimSlideShowTime(const LString& path, int64_t& transitionTime) {
    transitionTime = 0;
    if (GetStillListCount() == 0) {
        AddStillList();
    }
    // Checked again because adding a list can fail, and list 0 is read next.
    if (GetStillListCount() == 0) {
        return 0;
    }
    ILStructSlideShow* show = getDvdStructManager().GetStillList(0)->GetSlideShow();
    if (show == nullptr) {
        return 0;
    }
    // Widened before multiplying, so the product is formed in size_t. With 100 stills in each of
    // 10 lists, 1200 pictures are counted as 1000.
    const size_t capacity = static_cast<size_t>(GetMaxStillCount()) * GetMaxStillListCount();
    const unsigned pictures = static_cast<unsigned>(std::min(UsableDcimPictures(path).size(), capacity));
    // Random mode takes the longest effect, so the estimate does not fall short whichever effects
    // are drawn later.
    const int64_t transition = show->IsRandomTransitionMode()
                                   ? GetMaxSceneChangeDuration()
                                   : GetSceneChangeDuration(show->GetTransitionKind());
    return EstimateSlideShowTime(pictures, show->IsCalculateByMusic(), show->GetPlayTime(),
                                 show->GetPresetTransitionTime(), transition, show->GetTotalMusicTime(),
                                 transitionTime);
}

void PhotoKeeper::copySlideShowSettings(unsigned lists) {
    ILDvdStructManager& structure = getDvdStructManager();
    if (structure.GetStillListCount() == 0) {
        return;
    }
    ILStructSlideShow* source = structure.GetStillList(0)->GetSlideShow();
    const LGuid plugin = pluginGuid();
    // List 0 is the source, so copying starts at 1. The second test covers a structure with fewer
    // lists than asked for.
    for (unsigned j = 1; j < lists && j < structure.GetStillListCount(); ++j) {
        ILStructSlideShow* target = structure.GetStillList(j)->GetSlideShow();
        if (source == nullptr || target == nullptr) {
            // A list without a slide show is passed over and the rest are still handled.
            continue;
        }
        target->SetTransitionGuid(source->GetTransitionGuid());
        target->SetTransitionKind(source->GetTransitionKind());
        target->SetPluginGuid(plugin);
        target->SetTransitionTime(source->GetEffectiveTransitionTime());
        target->RaiseLongestTransitionTime(source->GetLongestTransitionTime());
        target->SetRandomTransitionMode(source->IsRandomTransitionMode());
        target->SetDateTimeIntoSubtitle(source->GetDateTimeIntoSubtitle());
        target->SetViewNameIntoSubtitle(source->GetViewNameIntoSubtitle());
        // Emptied first, so that the target ends up with the source's tracks alone and not with
        // its own in front of them.
        target->DeleteAllMusic();
        ILStructAudioList* music = source->GetMusicList();
        for (unsigned k = 0; music != nullptr && k < music->GetAudioCount(); ++k) {
            std::shared_ptr<ILAssetItemAudio> item;
            music->GetStructAudio(k)->GetAudio(item);
            // The target is given the source's audio item, so no file has to be opened again.
            target->AddMusic(item);
        }
        target->SetCalculateByMusic(source->IsCalculateByMusic());
        target->SetPlayTime(source->GetPlayTime());
        // Copies the fitted time as it stands; a later rebuild in fit mode replaces it with one
        // worked out for the target's own cells.
        target->SetMusicTimeValue(source->GetMusicTimeValue());
    }
}

} // namespace Velmora
