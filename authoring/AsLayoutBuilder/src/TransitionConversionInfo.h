// TransitionConversionInfo: one menu motion, link transition, movie shake or opening to be rendered
// into a movie by the transition encoder; and the list of a run's transitions.
#pragma once

#include "CoreKit/LSignalEvent.h"
#include "QelThread/QelRWLock.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Velmora {

class ILAssetItem;
class ILEffectKeeper;
class ILStructDvd;
class ILStructLinkInfo;
class ILStructMenu;
class ILStructShakeTransitionUnit;
class ILStructTransitionUnit;
class ILTransitionEncoder;
class ITransition;
class TransitionConversionObserver;

class TransitionConversionInfo {
public:
    enum State : int {
        STATE_IDLE = 0,
        STATE_CONVERTING = 1,
        STATE_ABORTED = 2,
        STATE_FAILED = 3,
        STATE_DONE = 4
    };

    virtual ~TransitionConversionInfo();
    TransitionConversionInfo(const TransitionConversionInfo&) = delete;
    TransitionConversionInfo& operator=(const TransitionConversionInfo&) = delete;

    // Renders and encodes the transition, waits for its end (or for `abort`) and hands the movie to
    // the node. Nothing to render: state 4 at once. ConversionFailedException (the variant's
    // "...::DoConvert") when no movie came.
    virtual void DoConvert(TransitionConversionObserver& observer, LSignalEvent& abort) = 0;
    // Seconds: the effect's frames x 0.45454544, corrected for this processor; 0 without an effect.
    virtual unsigned EstimateTime();
    // A new effect set up for the node, or null when the node already holds its movie.
    // IllegalStateException (the variant's "...::createTransitionIfNecessaryToCreateMovie") when the
    // effect cannot be made or lacks the variant's interface.
    virtual ITransition* createTransitionIfNecessaryToCreateMovie() = 0;
    // What the effect renders from (see MenuRenderKey); read where nothing changes the structure.
    virtual std::string RenderKey() = 0;
    // Gives the rendered movie to the node, as DoConvert does once its render is done.
    virtual void HandOver(std::shared_ptr<ILAssetItem> movie) = 0;
    // The effect to render (made on first need, kept by the info); null when nothing has to be rendered.
    ITransition* GetEffect() { return GetTransition(); }

    // A link's transition that still needs its movie, else null.
    static TransitionConversionInfo* CreateInstance(ILEffectKeeper& keeper, ILStructLinkInfo& link);
    // A menu's motion that still needs its movie, else null.
    static TransitionConversionInfo* CreateInstance(ILEffectKeeper& keeper, ILStructMenu& menu);
    // The disc's opening: a movie shake, or a transition set up with the first menu of the root's top
    // group; null for any other opening.
    static TransitionConversionInfo* CreateInstance(ILEffectKeeper& keeper, ILStructDvd& root);

    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }
    int GetProgress() const { return m_progress; }
    void SetProgress(int progress) { m_progress = progress; }
    int GetErrorCode() const { return m_errorCode; }
    void SetErrorCode(int code) { m_errorCode = code; }
    std::shared_ptr<ILAssetItem> GetResultItem() const;
    void SetResultItem(std::shared_ptr<ILAssetItem> item);
    LSignalEvent& GetFinishedEvent() { return m_finished; }
    // Asks a running encoder to stop (waits at most 5000 ms for it).
    void StopEncoder();

protected:
    explicit TransitionConversionInfo(ILEffectKeeper& keeper);

    ILEffectKeeper& GetEffectKeeper() { return m_keeper; }
    // The cached effect, made on first need; null when nothing has to be rendered.
    ITransition* GetTransition();
    // The shared body of DoConvert: renders the cached effect and returns the movie. Null when there
    // is nothing to render (the info is then done); ConversionFailedException `name` when the render
    // gives no movie.
    std::shared_ptr<ILAssetItem> Encode(TransitionConversionObserver& observer, LSignalEvent& abort,
                                        const char* name);
    // The effect of `unit`'s plug-in and kind, or IllegalStateException `name`.
    ITransition* CreateEffect(ILStructTransitionUnit& unit, const char* name);

private:
    std::shared_ptr<ILAssetItem> encode(TransitionConversionObserver& observer, LSignalEvent& abort,
                                        const char* name);

    ILEffectKeeper& m_keeper;
    mutable std::mutex m_mutex;
    std::shared_ptr<ILAssetItem> m_result;
    ITransition* m_transition = nullptr;
    bool m_transitionMade = false;
    int m_estimate = -1;
    std::atomic<int> m_errorCode{0};
    std::atomic<int> m_state{STATE_IDLE};
    std::atomic<int> m_progress{0};
    QelRWLock m_encoderLock;
    ILTransitionEncoder* m_encoder = nullptr;
    LSignalEvent m_finished;
};

// The transitions of one run, in the order collected; the list owns them.
class TransitionConversionList {
public:
    explicit TransitionConversionList(ILEffectKeeper& keeper);
    ~TransitionConversionList();
    TransitionConversionList(const TransitionConversionList&) = delete;
    TransitionConversionList& operator=(const TransitionConversionList&) = delete;

    void Add(std::unique_ptr<TransitionConversionInfo> info);
    void Clear();
    size_t GetCount() const { return m_infos.size(); }
    TransitionConversionInfo& GetAt(size_t index) { return *m_infos.at(index); }
    ILEffectKeeper& GetEffectKeeper() { return m_keeper; }
    // Σ trunc(progress x estimate / 100) x 100 / Σ estimate; 0 when the estimates sum to 0.
    unsigned GetProgress();

private:
    ILEffectKeeper& m_keeper;
    std::vector<std::unique_ptr<TransitionConversionInfo>> m_infos;
};

} // namespace Velmora
