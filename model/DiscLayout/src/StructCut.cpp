// StructCut: a chapter's units, its division and joining, its titler and its thumbnail requests.
#include "StructCut.h"

#include "StructMediaUnit.h"
#include "StructTitlerTransitionUnit.h"
#include "StructTransitionUnit.h"
#include "ThumbnailKeeper.h"

#include "DiscLayout/DiscLayoutExceptions.h"
#include "DiscLayout/ILStructVisitor.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"
#include "AssetItem/ILAssetItemVideo.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LDateTime.h"
#include "Utility/LAudioFormat.h"
#include "Utility/LVideoFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <new>

namespace Velmora {

namespace {

// Models a chapter as a row of media units whose durations, laid end to end, form the chapter's
// time line. Lookups by time, division and thumbnail requests share one step that turns a chapter
// time into a unit index and an offset into that unit. A titler counts as the cut's own while it
// stands in unit 0 and m_hasTitler is set, so edits at the front must keep the two in step.
// Division is judged on a Layout, a copy of the durations and transition flags, before units move.
// Units change hands as owning pointers, and their parent is set when a cut takes them and cleared
// when it gives them up.
const LVideoTime& minimumDuration() {
    static const LVideoTime minimum(StructCut::MinimumDurationMs);
    return minimum;
}

LVideoTime sum(const std::vector<LVideoTime>& durations) {
    LVideoTime total;
    for (const LVideoTime& duration : durations) {
        total += duration;
    }
    return total;
}

// The unit of `layout` that plays at `time` and the offset into it; IllegalArgumentException
// "StructCut::getMediaUnitByTime()" at or beyond the end.
void locate(const std::vector<LVideoTime>& durations, const LVideoTime& time, unsigned& index,
            LVideoTime& offset) {
    // The end is exclusive: with units of 100 and 50 frames, frame 150 throws. An empty list
    // throws even for time zero. Past this test the loop below is sure to find a unit, so `index`
    // and `offset` are set whenever the function returns.
    if (time >= sum(durations)) {
        throw IllegalArgumentException("StructCut::getMediaUnitByTime()");
    }
    LVideoTime start;
    for (unsigned i = 0; i < durations.size(); ++i) {
        const LVideoTime end = start + durations[i];
        // The strict comparison gives a boundary to the later unit. With units of 100 and 50
        // frames, frame 100 yields index 1 and offset 0, and frame 120 yields index 1 and offset
        // 20.
        if (end > time) {
            index = i;
            offset = time - start;
            return;
        }
        start = end;
    }
}

// The checks of a division at `position` on `layout`, all before anything changes.
void checkDivision(const StructCut::Layout& layout, const LVideoTime& position, bool force) {
    unsigned index = 0;
    LVideoTime offset;
    locate(layout.durations, position, index, offset);
    // A transition unit refuses the division wherever the position falls in it, its first frame
    // included.
    if (layout.transitions[index]) {
        throw IllegalStateException("StructCut::Divide()");
    }
    const LVideoTime& minimum = minimumDuration();
    // Offset 0 lies between two units, so no unit is split and there are no pieces to measure.
    if (offset.GetFrameIndex() != 0) {
        const bool first = index == 0;
        const bool last = index + 1 == layout.durations.size();
        // The left piece of the first unit and the right piece of the last are exempt, because
        // each is a whole resulting cut and is measured by the next test. With units of 5 s and 3
        // s, a position of 5.4 s leaves 0.4 s of the second unit behind and is refused, even when
        // forced.
        if ((offset < minimum && !first) || (layout.durations[index] - offset < minimum && !last)) {
            throw TooShortMediaUnitDurationException("StructCut::Divide()");
        }
    }
    // `force` lifts this test alone. An 8 s cut refuses 0.5 s unless forced;
    // StructCutList::DivideStructCut then drops the piece that is too short.
    if (!force && (position < minimum || sum(layout.durations) - position < minimum)) {
        throw TooShortMediaDurationException("StructCut::Divide()");
    }
}

bool isTransition(StructMediaUnit& unit) {
    return dynamic_cast<StructTransitionUnit*>(&unit) != nullptr;
}

} // namespace

// Makes no thumbnail request, since requestThumbnail needs a unit 0 and would throw here.
StructCut::StructCut(StructBase* parent) : StructBase(parent) {
    SetModified();
}

StructCut::StructCut(StructBase* parent, const std::shared_ptr<ILAssetItem>& video,
                     std::shared_ptr<ILAssetItem> audio, const LVideoSource& source)
    : StructBase(parent) {
    m_units.push_back(std::make_unique<StructMediaUnit>(this, video, std::move(audio), source));
    requestThumbnail(nullptr, true);
    SetModified();
}

StructCut::StructCut(StructBase* parent, StructTitlerTransitionUnit& titler) : StructBase(parent) {
    std::unique_ptr<StructMediaUnit> copy(titler.CloneUnit());
    if (!copy) {
        // A null clone is reported like exhausted memory, which
        // StructCutList::InsertTitlerTransition catches and treats as nothing to insert.
        throw std::bad_alloc();
    }
    appendUnit(std::move(copy));
    m_hasTitler = true;
    requestThumbnail(nullptr, true);
    SetModified();
}

StructCut::StructCut(StructBase* parent, StructMediaUnit* unit) : StructBase(parent) {
    if (unit == nullptr) {
        throw NullPointerException("StructCut::StructCut");
    }
    appendUnit(std::unique_ptr<StructMediaUnit>(unit));
    requestThumbnail(nullptr, true);
    SetModified();
}

StructCut::~StructCut() = default;

void StructCut::Accept(ILStructVisitor& visitor) {
    visitor.VisitStructCut(this);
    for (const auto& unit : m_units) {
        if (unit) {
            unit->Accept(visitor);
        }
    }
    visitor.LeaveStructCut(this);
}

unsigned StructCut::getListIndex(StructBase* node) {
    StructBase* list = RequireParent("StructCut::getListIndex");
    // A question about this cut becomes one about its list, because StructCutList::getListIndex
    // throws for a node other than itself.
    return list->getListIndex(IsSameNode(node) ? list : node);
}

unsigned StructCut::getContentIndex(StructBase* node) {
    StructBase* list = RequireParent("StructCut::getContentIndex");
    return list->getContentIndex(node);
}

bool StructCut::SetDisplayOnMenu(bool display) {
    if (display != m_displayOnMenu) {
        m_displayOnMenu = display;
        SetModified();
    }
    // The result is true whether or not the value changed; the modified mark is set just for a
    // real change.
    return true;
}

void StructCut::SetCaptionTitle(const LString& caption) {
    if (caption == m_captionTitle) {
        return;
    }
    m_captionTitle = caption;
    SetModified();
}

bool StructCut::IsBilingual() {
    for (const auto& unit : m_units) {
        if (unit->IsBilingual()) {
            return true;
        }
    }
    return false;
}

// Compares the first real units, so a titler laid over a chapter is looked through. Null, a
// foreign type or an empty cut on either side gives false, and that test has to come first because
// getFirstRealUnit reads the front unit unchecked.
bool StructCut::CanCombine(ILStructCut* other) {
    auto* cut = dynamic_cast<StructCut*>(other);
    if (cut == nullptr || m_units.empty() || cut->m_units.empty()) {
        return false;
    }
    try {
        return cut->getFirstRealUnit()->CanBeStoredSameDvdTitle(*getFirstRealUnit());
    } catch (const std::bad_cast&) {
        return false;
    }
}

// The date lives in unit 0, which is the titler when there is one, and the getter reads the same
// unit. An empty cut ignores the call and reports the null date.
void StructCut::SetRecordingDateTime(const LDateTime& recorded) {
    if (m_units.empty()) {
        return;
    }
    m_units.front()->SetRecordingDateTime(recorded);
    SetModified();
}

const LDateTime& StructCut::GetRecordingDateTime() {
    return m_units.empty() ? LDateTime::m_nullDateTime : m_units.front()->GetRecordingDateTime();
}

void StructCut::SetThumbnailIndexTime(const LVideoTime& time) {
    // A time equal to the duration is accepted here. No unit plays at that time, so
    // requestThumbnail falls back to the start of the cut for it.
    if (time > GetDuration()) {
        throw IllegalArgumentException("StructCut::SetThumbnailIndexTime()");
    }
    if (time == m_thumbnailTime) {
        return;
    }
    m_thumbnailTime = time;
    SetModified();
}

std::shared_ptr<ILAssetItem> StructCut::GetThumbnailLoopMedia(LVideoTime playTime,
                                                              LVideoTime& sourcePosition) {
    // The loop runs from the thumbnail time to the end of the cut and wraps back to the thumbnail
    // time, not to zero. A thumbnail at or past the end leaves nothing to play, and returning
    // early also keeps the modulo below from dividing by zero.
    const long long loop = GetDuration().GetFrameIndex() - m_thumbnailTime.GetFrameIndex();
    if (loop <= 0) {
        return {};
    }
    // With 300 frames and the thumbnail at 100 the loop is 200 long, so play frame 450 becomes 100
    // + 50 = 150. In units of 120 and 180 frames that is frame 30 of the second.
    long long offset = m_thumbnailTime.GetFrameIndex() + playTime.GetFrameIndex() % loop;
    for (const auto& unit : m_units) {
        const long long duration = unit->GetDuration().GetFrameIndex();
        if (offset >= duration) {
            offset -= duration;
            continue;
        }
        std::shared_ptr<ILAssetItem> item = unit->GetMediaItem();
        sourcePosition = TimeAtFrame(item->GetSpan().GetInFrame() + offset);
        return item;
    }
    return {};
}

std::shared_ptr<ILAssetItem> StructCut::GetMediaItemByTime(LVideoTime cutTime, LVideoTime& sourcePosition) {
    // The end is answered with an empty pointer, where getMediaUnitByTime would throw;
    // `sourcePosition` is then left as it was.
    if (cutTime >= GetDuration()) {
        return {};
    }
    unsigned index = 0;
    LVideoTime offset;
    getMediaUnitByTime(cutTime, index, offset);
    std::shared_ptr<ILAssetItem> item = m_units[index]->GetMediaItem();
    // The offset counts from the item's in point: 3 s into a unit whose item starts at 2 s is
    // source position 5 s.
    sourcePosition = offset + item->GetSpan().GetInPoint();
    return item;
}

StructMediaUnit& StructCut::unitAt(unsigned index) {
    if (index >= m_units.size()) {
        throw ArrayIndexOutOfBoundsException("StructCut::getUnit");
    }
    return *m_units[index];
}

ILStructMediaUnit* StructCut::GetMediaUnit(unsigned index) {
    return &unitAt(index);
}

void StructCut::appendUnit(std::unique_ptr<StructMediaUnit> unit) {
    unit->SetParent(this);
    m_units.push_back(std::move(unit));
    SetModified();
}

void StructCut::AddMediaUnit(ILStructMediaUnit* unit) {
    auto* own = dynamic_cast<StructMediaUnit*>(unit);
    // A null or foreign unit is ignored and stays with the caller.
    if (own == nullptr) {
        return;
    }
    appendUnit(std::unique_ptr<StructMediaUnit>(own));
}

void StructCut::AddMediaUnitFromMedia(const std::shared_ptr<ILAssetItem>& video,
                                      std::shared_ptr<ILAssetItem> audio) {
    appendUnit(std::make_unique<StructMediaUnit>(this, video, std::move(audio),
                                                 LMpegConversionState::CONVERSION_NONE));
}

// Tests both the flag and the type of unit 0, because removeMediaUnit can take the titler away
// without clearing the flag. Callers get null when either test fails.
StructTitlerTransitionUnit* StructCut::leadingTitler() {
    if (!m_hasTitler || m_units.empty()) {
        return nullptr;
    }
    return dynamic_cast<StructTitlerTransitionUnit*>(m_units.front().get());
}

int32_t StructCut::GetTitlerType() {
    StructTitlerTransitionUnit* titler = leadingTitler();
    // -1 means that no titler leads the cut.
    return titler != nullptr ? titler->GetTitlerType() : -1;
}

ILStructTitlerTransitionUnit* StructCut::GetTitlerTransition() {
    return leadingTitler();
}

// Builds a titler from the first unit's item but does not attach it: the cut keeps no pointer to
// the result, and SetTitler makes its own unit from the one it is given. An empty cut throws from
// unitAt, and exhausted memory gives null.
ILStructTitlerTransitionUnit* StructCut::CreateTitlerTransition(const TITLER_TYPE& type,
                                                                const LGuid& pluginGuid,
                                                                const LGuid& transitionGuid) {
    SetModified();
    std::shared_ptr<ILAssetItem> background = unitAt(0).GetMediaItem();
    if (dynamic_cast<ILAssetItemVideo*>(background.get()) == nullptr) {
        // An item that is not video cannot serve as background, so the titler is built with none.
        background.reset();
    }
    try {
        return new StructTitlerTransitionUnit(type, background, pluginGuid, transitionGuid);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void StructCut::AddTitlerTransitionUnit(const TITLER_TYPE& type, const LGuid& pluginGuid,
                                        const LGuid& transitionGuid, std::shared_ptr<ILAssetItem> video,
                                        std::shared_ptr<ILAssetItem> audio) {
    std::unique_ptr<StructTitlerTransitionUnit> titler;
    try {
        titler = std::make_unique<StructTitlerTransitionUnit>(this, type, pluginGuid, transitionGuid,
                                                              std::move(video), std::move(audio));
    } catch (const std::bad_alloc&) {
        return;
    }
    // The unit goes to the back while leadingTitler looks at unit 0, so it is recognised as the
    // titler when the cut had no units before.
    appendUnit(std::move(titler));
    m_hasTitler = true;
}

void StructCut::SetTitler(ILStructTitlerTransitionUnit& titler) {
    // The type check first, so that a foreign titler does not cost the cut the one it has.
    auto& source = dynamic_cast<StructTitlerTransitionUnit&>(titler);
    if (m_hasTitler) {
        try {
            // The old titler goes first so that an overlapping one gives the unit behind it its in
            // points back before the new titler is built on that unit.
            RemoveTitlerTransition();
        } catch (const ArrayIndexOutOfBoundsException&) {
            throw IllegalStateException("StructCut::SetTitler");
        }
    }
    // Removing an overlapping titler that stood alone leaves no unit to build the new one on.
    if (m_units.empty()) {
        throw IllegalStateException("StructCut::SetTitler");
    }
    // Built while the chapter's own unit is still in front. The insertion moves that unit to index
    // 1, where RemoveTitlerTransition and UpdateTitlerTransition expect it.
    auto unit = std::make_unique<StructTitlerTransitionUnit>(this, source, *m_units.front());
    m_units.insert(m_units.begin(), std::move(unit));
    m_hasTitler = true;
    SetModified();
}

void StructCut::RemoveTitlerTransition() {
    StructTitlerTransitionUnit* titler = leadingTitler();
    if (titler == nullptr) {
        return;
    }
    if (titler->GetTitlerType() == OVERWRAP_TITLER) {
        if (m_units.size() > 1) {
            // The in points must be restored before the erase below destroys the titler that
            // restores them.
            titler->RestoreInPoints(*m_units[1]);
        }
    } else if (m_units.size() == 1) {
        // Removing any other titler that is the sole unit would leave the cut empty, so it is
        // refused with the cut unchanged.
        throw IllegalStateException("StructCut::RemoveTitlerTransition()");
    }
    m_units.erase(m_units.begin());
    m_hasTitler = false;
    SetModified();
}

// Concerns just an overlapping titler with a unit behind it, whose values depend on that unit. In
// other cases nothing happens and the cut is not marked.
void StructCut::UpdateTitlerTransition() {
    StructTitlerTransitionUnit* titler = leadingTitler();
    if (titler == nullptr || titler->GetTitlerType() != OVERWRAP_TITLER || m_units.size() < 2) {
        return;
    }
    titler->RederiveFrom(*m_units[1]);
    SetModified();
}

// Summed afresh from the units on each call, so a change made inside a unit shows at once and no
// stored total needs updating.
LVideoTime StructCut::GetDuration() {
    return sum(layout().durations);
}

unsigned StructCut::GetCutIndex() {
    return getContentIndex(this);
}

unsigned StructCut::GetCutListIndex() {
    StructBase* list = RequireParent("StructCut::GetCutListIndex");
    // The list is asked about itself, the one node StructCutList::getListIndex answers for.
    return list->getListIndex(list);
}

void StructCut::requestThumbnail(QelObserver* observer, bool synchronous) {
    unsigned index = 0;
    LVideoTime offset;
    try {
        // The thumbnail time can lie at or past the end, for instance when it equals the duration.
        // The request then uses unit 0 at offset 0 instead of failing; a cut without units still
        // throws from unitAt below.
        getMediaUnitByTime(m_thumbnailTime, index, offset);
    } catch (const IllegalArgumentException&) {
        index = 0;
        offset = LVideoTime();
    } catch (const NoSuchElementException&) {
        index = 0;
        offset = LVideoTime();
    }
    std::shared_ptr<ILAssetItem> item = unitAt(index).GetMediaItem();
    if (!item) {
        throw IllegalStateException("StructCut::GetIndexThumbnailAsync");
    }
    const LVideoTime sourceTime = item->GetSpan().GetInPoint() + offset;
    // The keeper is made on the first request; until then GetIndexThumbnail returns null and
    // CancelIndexThumbnail does nothing.
    if (!m_thumbnailKeeper) {
        try {
            m_thumbnailKeeper = std::make_unique<ThumbnailKeeper>();
        } catch (const std::bad_alloc&) {
            throw OutOfMemoryException("StructCut::GetIndexThumbnailAsync");
        }
    }
    if (synchronous) {
        m_thumbnailKeeper->GetThumbnail(item, sourceTime);
        return;
    }
    m_thumbnailKeeper->GetThumbnailAsync(item, sourceTime, observer);
}

void StructCut::GetIndexThumbnailAsync(QelObserver* observer) {
    requestThumbnail(observer, false);
}

TImage* StructCut::GetIndexThumbnail() {
    return m_thumbnailKeeper ? m_thumbnailKeeper->GetPicture() : nullptr;
}

void StructCut::CancelIndexThumbnail(QelObserver* observer) {
    if (m_thumbnailKeeper) {
        // Detaches the observer from the result; nothing here stops the request itself.
        m_thumbnailKeeper->GetResultObservable().removeObserver(observer);
    }
}

void StructCut::getMediaUnitByTime(const LVideoTime& cutTime, unsigned& index, LVideoTime& offset) {
    locate(layout().durations, cutTime, index, offset);
}

// The caller must take ownership of the returned pointer. Neither the titler flag nor the
// thumbnail time is adjusted, and an overlapped unit does not get its in points back;
// RemoveTitlerTransition is the way to take out a titler.
StructMediaUnit* StructCut::removeMediaUnit(unsigned index) {
    if (index >= m_units.size()) {
        throw ArrayIndexOutOfBoundsException("StructCut::removeMediaUnit()");
    }
    std::unique_ptr<StructMediaUnit> unit = std::move(m_units[index]);
    m_units.erase(m_units.begin() + index);
    unit->SetParent(nullptr);
    SetModified();
    return unit.release();
}

StructCut::Layout StructCut::layout() {
    Layout result;
    for (const auto& unit : m_units) {
        result.durations.push_back(unit->GetDuration());
        result.transitions.push_back(isTransition(*unit));
    }
    return result;
}

StructCut::Layout StructCut::layoutWithoutTitler() {
    Layout result = layout();
    StructTitlerTransitionUnit* titler = leadingTitler();
    if (titler == nullptr) {
        return result;
    }
    result.durations.erase(result.durations.begin());
    result.transitions.erase(result.transitions.begin());
    if (titler->GetTitlerType() == OVERWRAP_TITLER && m_units.size() > 1) {
        // After the erase above, the front entry is unit 1. Removing the titler gives that unit
        // its in points back, so its present duration would misjudge the division and the titler
        // supplies the restored one.
        result.durations.front() = titler->DurationOfRestored(*m_units[1]);
    }
    return result;
}

StructCut* StructCut::Divide(const LVideoTime& position, bool force) {
    // Frame 0 would leave nothing in this cut. The far end is refused by getMediaUnitByTime below.
    if (position.GetFrameIndex() <= 0) {
        throw IllegalArgumentException("StructCut::Divide()");
    }
    unsigned index = 0;
    LVideoTime offset;
    getMediaUnitByTime(position, index, offset);
    if (isTransition(*m_units[index])) {
        // Only the leading titler can be taken out of the way, and only when forced.
        if (!force || index != 0 || leadingTitler() == nullptr) {
            throw IllegalStateException("StructCut::Divide()");
        }
        // The unit found is the titler, which is about to go: the division is judged on the cut as
        // it will be without it (so a refused division changes nothing), then the titler is removed
        // and the position is placed again in what remains.
        const Layout without = layoutWithoutTitler();
        if (without.durations.empty()) {
            throw IllegalStateException("StructCut::Divide()");
        }
        checkDivision(without, position, force);
        RemoveTitlerTransition();
    }
    checkDivision(layout(), position, force);
    // Looked up again because removing a titler shifts the units. The position keeps its value: 2
    // s inside a 3 s titler becomes 2 s into the chapter behind it, not 0 s.
    getMediaUnitByTime(position, index, offset);

    std::unique_ptr<StructMediaUnit> first;
    unsigned next = index;
    if (offset.GetFrameIndex() != 0) {
        // The unit keeps the part before `offset` and the returned unit holds the part after it.
        // With units of 4, 6 and 5 s and a position of 7 s, the second is split 3 and 3, and the
        // new cut gets 3 + 5 = 8 s.
        first.reset(m_units[index]->DivideAt(offset));
        next = index + 1;
    } else {
        // On a boundary the whole unit moves. `next` stays at `index` because the following unit
        // has slid into that place.
        first.reset(removeMediaUnit(index));
    }
    auto rest = std::make_unique<StructCut>(nullptr, first.release());
    // Each removal slides the next unit into the same index, so `next` does not advance and the
    // order is kept.
    while (m_units.size() > next) {
        rest->appendUnit(std::unique_ptr<StructMediaUnit>(removeMediaUnit(next)));
    }
    // A thumbnail point that went away with the rest falls back to the start of this cut.
    if (m_thumbnailTime > GetDuration()) {
        m_thumbnailTime = LVideoTime();
    }
    SetModified();
    return rest.release();
}

void StructCut::checkCombinable(StructMediaUnit& first, StructMediaUnit& source) {
    const LVideoFormat mine = first.getVideoFormat();
    const LVideoFormat theirs = source.getVideoFormat();
    // Codecs clash just when one is MPEG-1 and the other is not; two different codecs that are
    // both not MPEG-1 pass. The tests run in order, so the first mismatch decides the exception.
    if (IsMpeg1Codec(mine.codec) != IsMpeg1Codec(theirs.codec)) {
        throw VideoFormatMismatchException("StructCut::checkCombinable()");
    }
    if (mine.width != theirs.width || mine.height != theirs.height) {
        throw ResolutionMismatchException("StructCut::checkCombinable()");
    }
    // The two numbers are compared as they stand, not as a ratio: 4:3 and 8:6 count as different.
    if (mine.aspectX != theirs.aspectX || mine.aspectY != theirs.aspectY) {
        throw AspectRatioMismatchException("StructCut::checkCombinable()");
    }
}

void StructCut::combine(ILStructCut& source) {
    auto& other = dynamic_cast<StructCut&>(source);
    // Done before a unit moves, so a refusal leaves both cuts whole. The first unit of each cut
    // stands for all its units.
    checkCombinable(unitAt(0), other.unitAt(0));
    while (!other.m_units.empty()) {
        std::unique_ptr<StructMediaUnit> taken(other.removeMediaUnit(0));
        // When the last unit can absorb the new one there is nothing to append. The source cut
        // ends up without units but still exists, and StructCutList::CombineStructCut deletes it.
        if (!m_units.empty() && m_units.back()->TryCombine(taken)) {
            continue;
        }
        appendUnit(std::move(taken));
    }
    SetModified();
}

bool StructCut::hasMultiChannelAudio() {
    for (const auto& unit : m_units) {
        std::shared_ptr<ILAssetItem> audio = unit->GetAudioItem();
        if (!audio) {
            continue;
        }
        std::shared_ptr<ILAssetItemInfo> info = audio->GetSourceInfo();
        const auto* format = info ? dynamic_cast<const LAudioFormat*>(info->GetFormat()) : nullptr;
        // Stereo does not count; more than two channels does. Units without audio, source
        // information or an audio format are passed over.
        if (format != nullptr && format->channels > 2) {
            return true;
        }
    }
    return false;
}

// The cut must have a unit. An overlapping titler yields the unit it lies over, while another kind
// of titler is returned as the first unit itself.
StructMediaUnit* StructCut::getFirstRealUnit() {
    StructTitlerTransitionUnit* titler = leadingTitler();
    if (titler != nullptr && titler->GetTitlerType() == OVERWRAP_TITLER &&
        titler->overlappedUnit() != nullptr) {
        return titler->overlappedUnit();
    }
    return m_units.front().get();
}

} // namespace Velmora
