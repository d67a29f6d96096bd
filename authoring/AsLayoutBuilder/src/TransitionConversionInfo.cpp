// TransitionConversionInfo: the four kinds of transition, their effects and their encoding.
#include "TransitionConversionInfo.h"

#include "AbortableWait.h"
#include "MenuRenderCache.h"
#include "TransitionConversionObserver.h"

#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemList.h"
#include "CoreKit/Log.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructShakeTransitionUnit.h"
#include "DiscLayout/ILStructTransitionUnit.h"
#include "EffectKeeper/ILEffectKeeper.h"
#include "EffectKeeper/ILTransitionEncoder.h"
#include "QelThread/QelThread.h"
#include "QelThread/QelTransaction.h"
#include "TransitionInterface/ITransitionMenu.h"
#include "TransitionInterface/ITransitionShake.h"
#include "Utility/LConvertTimeEstimateUtility.h"
#include "Utility/LGuid.h"

#include <new>

namespace Velmora {

namespace {

// The transition unit of `unit` when it is one that still lacks its movie.
ILStructTransitionUnit* UnitToRender(ILStructMediaUnit* unit) {
    auto* transition = dynamic_cast<ILStructTransitionUnit*>(unit);
    // A null unit or one of another class fails the cast, so null here covers three cases: no
    // unit, a unit that is no transition, and a transition that already holds its movie.
    return transition != nullptr && !transition->GetMediaItem() ? transition : nullptr;
}

// A null unit counts as having no movie, so a caller that may have no unit has to test for that
// itself, as the link and menu variants do.
bool HasMovie(ILStructMediaUnit* unit) {
    return unit != nullptr && unit->GetMediaItem() != nullptr;
}

// `effect` seen through the interface its variant drives; a plug-in whose effect lacks it is
// released and gives IllegalStateException `name`.
template <class Face> Face* EffectAs(ITransition* effect, const char* name) {
    auto* face = dynamic_cast<Face*>(effect);
    if (face == nullptr) {
        // The effect is not yet in m_transition, so the destructor of the info would not release
        // it; it has to be let go here, before the throw.
        effect->Release();
        throw IllegalStateException(name);
    }
    return face;
}

// Holds the link by reference and asks it for its transition unit again in each method, because
// the unit can change between collecting and handing over. The link has to outlive the info.
class TransitionConversionInfoForLink : public TransitionConversionInfo {
public:
    TransitionConversionInfoForLink(ILEffectKeeper& keeper, ILStructLinkInfo& link)
        : TransitionConversionInfo(keeper), m_link(link) {}

    void DoConvert(TransitionConversionObserver& observer, LSignalEvent& abort) override {
        ILStructMediaUnit* unit = m_link.GetTransitionData();
        // An effect is made only from a unit, so an effect without a unit means the link has lost
        // its transition since. Testing this before Encode saves a render with nowhere to go, and
        // makes the use of `unit` below valid, since Encode gives a movie only when there is an
        // effect.
        if (GetTransition() != nullptr && unit == nullptr) {
            throw IllegalStateException("TransitionConversionInfoForLink::DoConvert");
        }
        if (std::shared_ptr<ILAssetItem> movie =
                Encode(observer, abort, "TransitionConversionInfoForLink::DoConvert")) {
            unit->SetMediaItem(std::move(movie));
        }
    }

    // The key contains m_option, which createTransitionIfNecessaryToCreateMovie works out. Make
    // the effect first, as TransitionConverter::StartEarly does with GetEffect; before that the
    // key would carry option 0 whichever button owns the link.
    std::string RenderKey() override {
        auto* unit = dynamic_cast<ILStructTransitionUnit*>(m_link.GetTransitionData());
        return unit != nullptr ? MenuRenderKey(*unit, m_link.GetAncestorMenu(), &m_link, m_option)
                               : std::string();
    }

    // Where DoConvert throws for a lost unit, this drops the movie silently.
    void HandOver(std::shared_ptr<ILAssetItem> movie) override {
        if (ILStructMediaUnit* unit = m_link.GetTransitionData()) {
            unit->SetMediaItem(std::move(movie));
        }
    }

    ITransition* createTransitionIfNecessaryToCreateMovie() override {
        const char* const name = "TransitionConversionInfoForLink::createTransitionIfNecessaryToCreateMovie";
        auto* unit = dynamic_cast<ILStructTransitionUnit*>(m_link.GetTransitionData());
        if (unit == nullptr || HasMovie(unit)) {
            return nullptr;
        }
        ITransition* effect = CreateEffect(*unit, name);
        auto* menuEffect = EffectAs<ITransitionMenu>(effect, name);
        ILStructMenu* menu = m_link.GetAncestorMenu();
        unsigned option = 0;
        if (menu != nullptr) {
            const unsigned count = menu->GetButtonCount();
            ILStructBase* button = m_link.GetParent();
            // The option is the index of the button that is the link's parent: the third button
            // gives 2. Without a match the loop runs out and the option equals the button count, 5
            // in a menu of five; without a menu it stays 0.
            for (option = 0; option < count; ++option) {
                ILGlyphButton* item = menu->GetButton(option);
                if (item != nullptr && button != nullptr && item->IsSameNode(button)) {
                    break;
                }
            }
        }
        m_option = static_cast<int>(option);
        menuEffect->SetOption(m_option);
        menuEffect->SetMenus(menu, &m_link);
        return effect;
    }

private:
    ILStructLinkInfo& m_link;
    int m_option = 0;
};

// Renders the motion of a whole menu, so no link is involved: the effect gets a null link, and the
// key is made with a null link and option 0.
class TransitionConversionInfoForMenu : public TransitionConversionInfo {
public:
    TransitionConversionInfoForMenu(ILEffectKeeper& keeper, ILStructMenu& menu)
        : TransitionConversionInfo(keeper), m_menu(menu) {}

    void DoConvert(TransitionConversionObserver& observer, LSignalEvent& abort) override {
        if (std::shared_ptr<ILAssetItem> movie =
                Encode(observer, abort, "TransitionConversionInfoForMenu::DoConvert")) {
            m_menu.SetTransitionItem(std::move(movie));
        }
    }

    std::string RenderKey() override {
        auto* unit = dynamic_cast<ILStructTransitionUnit*>(m_menu.GetMenuTransitionData());
        return unit != nullptr ? MenuRenderKey(*unit, &m_menu, nullptr, 0) : std::string();
    }

    void HandOver(std::shared_ptr<ILAssetItem> movie) override { m_menu.SetTransitionItem(std::move(movie)); }

    ITransition* createTransitionIfNecessaryToCreateMovie() override {
        const char* const name = "TransitionConversionInfoForMenu::createTransitionIfNecessaryToCreateMovie";
        auto* unit = dynamic_cast<ILStructTransitionUnit*>(m_menu.GetMenuTransitionData());
        if (unit == nullptr || HasMovie(unit)) {
            return nullptr;
        }
        ITransition* effect = CreateEffect(*unit, name);
        auto* menuEffect = EffectAs<ITransitionMenu>(effect, name);
        menuEffect->SetMenus(&m_menu, nullptr);
        return effect;
    }

private:
    ILStructMenu& m_menu;
};

// The effect here is driven by the unit's own media list through ITransitionShake, not by menus.
// The unit is held by reference and has to outlive the info.
class TransitionConversionInfoForShake : public TransitionConversionInfo {
public:
    TransitionConversionInfoForShake(ILEffectKeeper& keeper, ILStructShakeTransitionUnit& unit)
        : TransitionConversionInfo(keeper), m_unit(unit) {}

    void DoConvert(TransitionConversionObserver& observer, LSignalEvent& abort) override {
        if (std::shared_ptr<ILAssetItem> movie =
                Encode(observer, abort, "TransitionConversionInfoForShake::DoConvert")) {
            m_unit.SetMediaItem(std::move(movie));
        }
    }

    std::string RenderKey() override { return MenuRenderKey(m_unit); }

    void HandOver(std::shared_ptr<ILAssetItem> movie) override { m_unit.SetMediaItem(std::move(movie)); }

    ITransition* createTransitionIfNecessaryToCreateMovie() override {
        const char* const name = "TransitionConversionInfoForShake::createTransitionIfNecessaryToCreateMovie";
        // CreateInstance for the disc does not look for an existing movie, so this test is what
        // keeps a finished shake from being rendered again; the null makes Encode end as done.
        if (HasMovie(&m_unit)) {
            return nullptr;
        }
        ITransition* effect = CreateEffect(m_unit, name);
        auto* shake = EffectAs<ITransitionShake>(effect, name);
        shake->SetMediaList(&m_unit.GetMediaList());
        return effect;
    }

private:
    ILStructShakeTransitionUnit& m_unit;
};

// Used for the disc's opening. `menu` may be null, when the root has no top group or an empty one,
// and is passed on to the effect and the key as it is.
class TransitionConversionInfoForUnit : public TransitionConversionInfo {
public:
    TransitionConversionInfoForUnit(ILEffectKeeper& keeper, ILStructTransitionUnit& unit, ILStructMenu* menu)
        : TransitionConversionInfo(keeper), m_unit(unit), m_menu(menu) {}

    void DoConvert(TransitionConversionObserver& observer, LSignalEvent& abort) override {
        if (std::shared_ptr<ILAssetItem> movie =
                Encode(observer, abort, "TransitionConversionInfoForUnit::DoConvert")) {
            m_unit.SetMediaItem(std::move(movie));
        }
    }

    // ForMenu builds its key from the same arguments, a unit, a menu, no link and option 0. The
    // suffix keeps the opening's cached movie apart from that of a menu motion with equal inputs.
    std::string RenderKey() override { return MenuRenderKey(m_unit, m_menu, nullptr, 0) + "opening\n"; }

    void HandOver(std::shared_ptr<ILAssetItem> movie) override { m_unit.SetMediaItem(std::move(movie)); }

    ITransition* createTransitionIfNecessaryToCreateMovie() override {
        const char* const name = "TransitionConversionInfoForUnit::createTransitionIfNecessaryToCreateMovie";
        if (HasMovie(&m_unit)) {
            return nullptr;
        }
        ITransition* effect = CreateEffect(m_unit, name);
        auto* menuEffect = EffectAs<ITransitionMenu>(effect, name);
        menuEffect->SetMenus(m_menu, nullptr);
        return effect;
    }

private:
    ILStructTransitionUnit& m_unit;
    ILStructMenu* m_menu;
};

// Returns a raw pointer that the caller owns; the collector wraps it in a unique_ptr at once. The
// nothrow form gives null when memory runs out, which becomes an OutOfMemoryException carrying the
// overload's name.
template <class Info, class... Args> TransitionConversionInfo* NewInfo(const char* name, Args&&... args) {
    TransitionConversionInfo* info = new (std::nothrow) Info(std::forward<Args>(args)...);
    if (info == nullptr) {
        throw OutOfMemoryException(name);
    }
    return info;
}

} // namespace

TransitionConversionInfo::TransitionConversionInfo(ILEffectKeeper& keeper) : m_keeper(keeper) {}

// Releases the one reference taken by CreateEffect. Whoever got the pointer from GetEffect must be
// finished with it by now.
TransitionConversionInfo::~TransitionConversionInfo() {
    if (m_transition != nullptr) {
        m_transition->Release();
    }
}

TransitionConversionInfo* TransitionConversionInfo::CreateInstance(ILEffectKeeper& keeper,
                                                                   ILStructLinkInfo& link) {
    if (UnitToRender(link.GetTransitionData()) == nullptr) {
        return nullptr;
    }
    return NewInfo<TransitionConversionInfoForLink>(
        "TransitionConversionInfo::CreateInstance(ILStructLinkInfo&)", keeper, link);
}

TransitionConversionInfo* TransitionConversionInfo::CreateInstance(ILEffectKeeper& keeper,
                                                                   ILStructMenu& menu) {
    if (UnitToRender(menu.GetMenuTransitionData()) == nullptr) {
        return nullptr;
    }
    return NewInfo<TransitionConversionInfoForMenu>("TransitionConversionInfo::CreateInstance(ILStructMenu&)",
                                                    keeper, menu);
}

TransitionConversionInfo* TransitionConversionInfo::CreateInstance(ILEffectKeeper& keeper,
                                                                   ILStructDvd& root) {
    const char* const name = "TransitionConversionInfo::CreateInstance(ILStructDvd&)";
    ILStructMediaUnit* opening = root.GetFirstPlayUnit();
    // The shake unit is itself a transition unit, so it has to be tested first: the cast below
    // would match it too and set it up with menus in place of its media list.
    if (auto* shake = dynamic_cast<ILStructShakeTransitionUnit*>(opening)) {
        return NewInfo<TransitionConversionInfoForShake>(name, keeper, *shake);
    }
    if (auto* unit = dynamic_cast<ILStructTransitionUnit*>(opening)) {
        ILStructMenuGroup* group = root.GetTopMenuGroup();
        ILStructMenu* menu =
            group != nullptr && group->GetMenuCount() > 0 ? group->GetStructMenu(0) : nullptr;
        return NewInfo<TransitionConversionInfoForUnit>(name, keeper, *unit, menu);
    }
    return nullptr;
}

unsigned TransitionConversionInfo::EstimateTime() {
    // -1 stands for not yet estimated. Only a real estimate is stored, so an info without an
    // effect comes through here again and gives 0 each time.
    if (m_estimate >= 0) {
        return static_cast<unsigned>(m_estimate);
    }
    ITransition* effect = GetTransition();
    if (effect == nullptr) {
        return 0;
    }
    // The product is cut to whole seconds before the correction: 60 frames give 27.27, so 27.
    unsigned seconds = static_cast<unsigned>(static_cast<float>(effect->GetLength()) * 0.45454544f);
    LConvertTimeEstimateUtility::CompensateTime(seconds);
    m_estimate = static_cast<int>(seconds);
    return seconds;
}

// Returns a copy of the pointer taken under the lock, since an encoder's observer may be assigning
// the result on another thread.
std::shared_ptr<ILAssetItem> TransitionConversionInfo::GetResultItem() const {
    std::lock_guard lock(m_mutex);
    return m_result;
}

void TransitionConversionInfo::SetResultItem(std::shared_ptr<ILAssetItem> item) {
    std::lock_guard lock(m_mutex);
    m_result = std::move(item);
}

// The lock is held through AbortEncoding, so encode cannot clear m_encoder and delete the encoder
// during the call. Before or after an encoding the pointer is null and nothing happens.
void TransitionConversionInfo::StopEncoder() {
    QelTransaction transaction(&m_encoderLock, QelLockExclusive);
    if (m_encoder != nullptr) {
        m_encoder->AbortEncoding();
    }
}

// A separate flag marks the work as done because null is a valid answer to keep. If the creation
// throws, the flag stays false and the next call tries again. There is no lock, so make the first
// call before other threads share the info.
ITransition* TransitionConversionInfo::GetTransition() {
    if (!m_transitionMade) {
        m_transition = createTransitionIfNecessaryToCreateMovie();
        m_transitionMade = true;
    }
    return m_transition;
}

ITransition* TransitionConversionInfo::CreateEffect(ILStructTransitionUnit& unit, const char* name) {
    const GUID plugin = unit.GetPluginGuid().GetGuid();
    const GUID kind = unit.GetTransitionGuid().GetGuid();
    // The reference gained here passes to the caller; through GetTransition it ends up in
    // m_transition.
    ITransition* effect = m_keeper.CreateTransition(&plugin, &kind);
    if (effect == nullptr) {
        LFILE_LOG(u"TransitionConversionInfo - no effect for the transition.\n");
        throw IllegalStateException(name);
    }
    return effect;
}

std::shared_ptr<ILAssetItem> TransitionConversionInfo::Encode(TransitionConversionObserver& observer,
                                                              LSignalEvent& abort, const char* name) {
    if (GetTransition() == nullptr) {
        SetState(STATE_DONE);
        return nullptr;
    }
    std::shared_ptr<ILAssetItem> movie = encode(observer, abort, name);
    // An aborted run also gives no movie, so it leaves by this exception as a failed one does; the
    // state tells them apart.
    if (!movie) {
        throw ConversionFailedException(name);
    }
    return movie;
}

std::shared_ptr<ILAssetItem> TransitionConversionInfo::encode(TransitionConversionObserver& observer,
                                                              LSignalEvent& abort, const char* name) {
    ILTransitionEncoder* encoder = CreateTransitionEncoder();
    if (encoder == nullptr) {
        throw OutOfMemoryException(name);
    }
    observer.SetCurrentInfo(this);
    {
        // From here StopEncoder can reach the encoder; the pointer is published before the start
        // so that a stop can arrive at any time during the run.
        QelTransaction transaction(&m_encoderLock, QelLockExclusive);
        m_encoder = encoder;
    }
    encoder->AddObserver(&observer);
    SetState(STATE_CONVERTING);
    QelThread::sleep(10);
    // Cleared before the start: a signal left from an earlier run would end the wait at once, and
    // clearing it after the start could wipe out the end of a very short encoding.
    m_finished.SetEventInActive();
    if (encoder->StartEncodeTransition(m_transition, nullptr)) {
        if (!WaitUnlessAborted(m_finished, abort)) {
            // The run was given up before the encoder reported its end.
            encoder->AbortEncoding();
            // If the observer has already stored a final state, such as a completion that arrived
            // during the abort, that state stands.
            if (GetState() == STATE_CONVERTING) {
                SetState(STATE_ABORTED);
            }
        }
    }
    encoder->RemoveObserver(&observer);
    observer.SetCurrentInfo(nullptr);
    {
        QelTransaction transaction(&m_encoderLock, QelLockExclusive);
        m_encoder = nullptr;
    }
    // Deleted only after the observer is detached and m_encoder is null, so neither a late result
    // nor StopEncoder can meet a destroyed encoder.
    delete encoder;
    QelThread::sleep(2);
    return GetState() == STATE_DONE ? GetResultItem() : nullptr;
}

TransitionConversionList::TransitionConversionList(ILEffectKeeper& keeper) : m_keeper(keeper) {}

TransitionConversionList::~TransitionConversionList() = default;

// Null is dropped, so the result of CreateInstance can be passed in without a test.
void TransitionConversionList::Add(std::unique_ptr<TransitionConversionInfo> info) {
    if (info) {
        m_infos.push_back(std::move(info));
    }
}

// Destroys the infos and with them their effects, so renders that use those effects must have
// ended; TransitionConverter::Collect joins them first.
void TransitionConversionList::Clear() {
    m_infos.clear();
}

unsigned TransitionConversionList::GetProgress() {
    unsigned long long weighted = 0;
    unsigned long long total = 0;
    for (const auto& info : m_infos) {
        const unsigned long long weight = info->EstimateTime();
        // Each term is cut to a whole number before summing. Estimates 10 and 30 at 55 and 20
        // percent give 5 + 6 = 11 of 40, so 27.
        weighted += static_cast<unsigned long long>(info->GetProgress()) * weight / 100;
        total += weight;
    }
    return total == 0 ? 0 : static_cast<unsigned>(weighted * 100 / total);
}

} // namespace Velmora
