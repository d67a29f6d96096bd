// The preview manager: preview projects built on a creation thread, handed to the player.
#include "DvdPreviewManager.h"

#include "AsLayoutBuilder/LGenerationResult.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "os/Event.h"

#include <new>

namespace Velmora {

// Builds a preview project on a creation thread and hands the finished session to the player. A
// start request resets the shared events and launches a thread; the thread makes a generator, asks
// it for the project and waits, while the generator's observer turns its reports into events and
// progress results. On success the session goes to the player and Completed is sent, otherwise
// Aborted or Failed. The thread signals its end last, and the code that waits for it or destroys
// the manager relies on that order.
ILDvdPreviewManager::~ILDvdPreviewManager() = default;

ILDvdPreviewManager* CreateDvdPreviewManager(ILDvdStructManager& structManager, ILAssetItemManager& itemManager,
                                             ILEffectKeeper& effectKeeper) {
    try {
        return new DvdPreviewManager(structManager, itemManager, effectKeeper);
    } catch (const std::bad_alloc&) {
        // Only lack of memory becomes null; another exception from the constructor reaches the
        // caller.
        return nullptr;
    }
}

LDvdPreviewCommandResult::LDvdPreviewCommandResult(const LCommandId& id) : LCommandResult(id) {}
LDvdPreviewCommandResult::LDvdPreviewCommandResult(const LDvdPreviewCommandResult& other) = default;
LDvdPreviewCommandResult& LDvdPreviewCommandResult::operator=(const LDvdPreviewCommandResult& other) = default;
LDvdPreviewCommandResult::~LDvdPreviewCommandResult() = default;

namespace {

constexpr uint32_t kWaitSliceMs = 5000;
constexpr uint32_t kQuickStartWaitMs = 10000;

std::atomic<PreviewGeneratorFactory> g_factory{nullptr};

} // namespace

// Asked anew for each generation, so a replaced factory takes effect with the next creation and
// leaves a running one alone.
PreviewGeneratorFactory CurrentPreviewGeneratorFactory() {
    const PreviewGeneratorFactory factory = g_factory.load();
    return factory != nullptr ? factory : &CreateAsLayoutBuilderManager;
}

void SetPreviewGeneratorFactory(PreviewGeneratorFactory factory) { g_factory.store(factory); }

// ---- the observable ----

PreviewManagerObservable::PreviewManagerObservable()
    : m_result(static_cast<LCommandId>(PREVIEW_MANAGER_COMMAND)) {}

PreviewManagerObservable::~PreviewManagerObservable() = default;

void PreviewManagerObservable::change(LCommandResultId kind, uint32_t progress, int32_t error) {
    std::lock_guard hold(m_mutex);
    m_result.SetResult(kind);
    m_result.SetProgress(progress);
    m_result.SetError(static_cast<ERROR_CODE>(error));
}

// The copy is taken under the mutex and sent after its release, so an observer may cause another
// report without blocking on this non-recursive mutex. The record is a local: the pointer is good
// only during the notification.
void PreviewManagerObservable::sendCopy() {
    LDvdPreviewCommandResult sent = Current();
    setChanged();
    notifyObservers(&sent);
}

void PreviewManagerObservable::SendStarted() {
    change(COMMAND_RESULT_STARTED, 0, 0);
    sendCopy();
}

void PreviewManagerObservable::SendProgress(uint32_t percent) {
    change(COMMAND_RESULT_PROGRESS, percent, 0);
    sendCopy();
}

void PreviewManagerObservable::SendCompleted() {
    change(COMMAND_RESULT_COMPLETED, 100, 0);
    sendCopy();
}

void PreviewManagerObservable::SendAborted() {
    change(COMMAND_RESULT_ABORTED, 100, 0);
    sendCopy();
}

// The generator's observer uses this to leave the code for the creation thread, which sends it
// once the generator is released.
void PreviewManagerObservable::SetFailed(int32_t code) { change(COMMAND_RESULT_FAILED, 100, code); }

void PreviewManagerObservable::SendCurrent() { sendCopy(); }

// A failure with code 17 gives true; a Started or Progress result, whose error is 0, gives false,
// and so does a failure with code 0. In the false case generateAsProject puts in its own code.
bool PreviewManagerObservable::HoldsFailureCode() const {
    std::lock_guard hold(m_mutex);
    return m_result.GetResult() == COMMAND_RESULT_FAILED && m_result.GetError() != 0;
}

void PreviewManagerObservable::SetFailedFiles(const LErrorFileList& files) {
    std::lock_guard hold(m_mutex);
    m_result.GetFailedFiles() = files;
}

LDvdPreviewCommandResult PreviewManagerObservable::Current() const {
    std::lock_guard hold(m_mutex);
    return m_result;
}

// ---- the generator's observer ----

void PreviewAsProjectObserver::update(QelObservable&, void* record) {
    if (record == nullptr) {
        return;
    }
    const auto& result = *static_cast<const LGenerationResult*>(record);
    // Stored ahead of the switch, so the result sent for this report, or later by the creation
    // thread, already carries the list.
    m_observable.SetFailedFiles(result.GetFailedFiles());
    switch (result.GetResult()) {
    case COMMAND_RESULT_PROGRESS:
        m_observable.SendProgress(result.GetProgress());
        break;
    case COMMAND_RESULT_COMPLETED:
        // completed goes before done: the creation thread wakes on done and then reads completed
        // to tell success from another end.
        m_events.completed.SetEventActive();
        m_events.done.SetEventActive();
        break;
    case COMMAND_RESULT_ABORTED:
        m_events.abort.SetEventActive();
        m_events.done.SetEventActive();
        break;
    case COMMAND_RESULT_FAILED:
        m_events.completed.SetEventInActive();
        // The code is in place before done is signalled, so the woken thread finds it through
        // HoldsFailureCode.
        m_observable.SetFailed(static_cast<int32_t>(result.GetError()));
        m_events.done.SetEventActive();
        break;
    default:
        break;
    }
}

// ---- the creation threads ----

PreviewAsProjectCreateThread::PreviewAsProjectCreateThread(const CreatorContext& context, int value)
    : QelThread("PreviewCreation"), m_value(value), m_context(context) {}

void PreviewAsProjectCreateThread::run() {
    CreatorEvents& events = m_context.events;
    // No apartment is needed on this platform: what the thread calls is free-threaded.
    m_context.observable.SendStarted();
    // start cleared this event before the thread ran, so it is active here only if a stop was
    // asked for since; then no generator is made at all.
    if (events.abort.IsActive()) {
        m_context.observable.SendAborted();
    } else {
        generateAsProject();
    }
    // Must stay the last use of m_context: a waiting destructor may free the events, the
    // observable and the player once this is set.
    events.threadFinished.SetEventActive();
}

// A shared lock is enough because the pointer is only read. m_aborted is not cleared again and
// decides that the end is reported as Aborted.
void PreviewAsProjectCreateThread::abortGeneration() {
    std::shared_lock hold(m_lock);
    m_aborted = true;
    if (m_generator != nullptr) {
        m_generator->AbortConversion();
    }
}

// Clean-up for the paths that missed the normal release. The two calls are guarded separately, so
// a failure to detach the observer does not keep the generator from being released.
void PreviewAsProjectCreateThread::forgetGenerator() {
    std::unique_lock hold(m_lock);
    if (m_generator == nullptr) {
        return;
    }
    try {
        m_generator->RemoveObserver(&m_context.observer);
    } catch (...) {
    }
    try {
        m_generator->Release();
    } catch (...) {
    }
    m_generator = nullptr;
}

void PreviewAsProjectCreateThread::generateAsProject() {
    CreatorEvents& events = m_context.events;
    std::shared_ptr<ILAsProjectSession> session;
    try {
        session = ILAsProjectSession::CreateAsProjectSession();
        {
            // Exclusive while the pointer is written; the calls that merely use the generator take
            // the lock shared.
            std::unique_lock hold(m_lock);
            m_generator = CurrentPreviewGeneratorFactory()(m_context.structManager, m_context.itemManager,
                                                           m_context.effectKeeper, session);
            if (m_generator == nullptr) {
                throw OutOfMemoryException("PreviewAsProjectCreateThread::generateAsProject");
            }
            // Attached before the project is asked for, so that no early report is missed.
            m_generator->AddObserver(&m_context.observer);
        }
        // A stop may have been asked for while the generator was being made. The project is then
        // not started, and control goes straight to the release below.
        if (events.abort.IsActive()) {
            abortGeneration();
        } else {
            {
                std::shared_lock hold(m_lock);
                CreateProject(*m_generator);
            }
            Os::Event* const waited[2] = {events.done.GetEventHandle(), events.abort.GetEventHandle()};
            for (;;) {
                size_t index = 0;
                // Index 0 is done and index 1 is abort. A timeout only begins another wait, so a
                // long generation has no time limit.
                const Os::WaitStatus status = Os::WaitForAnyEvent(waited, 2, kWaitSliceMs, index);
                if (status == Os::WaitStatus::TimedOut) {
                    continue;
                }
                if (status == Os::WaitStatus::Signalled && index == 1 && !events.done.IsActive()) {
                    abortGeneration();
                    // The request is passed on, so the event is cleared and the wait goes on until
                    // the generator reports its end through done. Left set, it could wake the loop
                    // again at once.
                    events.abort.SetEventInActive();
                    continue;
                }
                break; // done, or the wait failed
            }
        }
        std::shared_ptr<ILAsProjectSession> taken;
        {
            std::unique_lock hold(m_lock);
            // The session must be detached first, as the generator is gone after Release.
            taken = m_generator->DetachAsProjectSession();
            m_generator->RemoveObserver(&m_context.observer);
            m_generator->Release();
            m_generator = nullptr;
        }
        // A project that was completed after the stop request had been passed on still counts as
        // aborted. StartPreview comes before Completed, so that an observer can answer that result
        // with Play.
        if (taken && !m_aborted && events.completed.IsActive()) {
            m_context.player.SetProjectSession(taken);
            m_context.player.StartPreview();
            m_context.observable.SendCompleted();
            return;
        }
    } catch (const std::exception& error) {
        LFILE_LOG(u"PreviewAsProjectCreateThread::generateAsProject %s\n", error.what());
    } catch (...) {
    }
    // After an exception, unwinding has already released m_lock, so it can be taken again here.
    // After a normal end the pointer is null and nothing happens.
    forgetGenerator();
    session.reset();
    if (m_aborted) {
        m_context.observable.SendAborted();
        return;
    }
    // A code left by the generator is kept; otherwise, as after an exception, 320001 is put in.
    // SendStarted overwrote the result of the previous run, so an old failure is not taken for
    // this one.
    if (!m_context.observable.HoldsFailureCode()) {
        m_context.observable.SetFailed(PREVIEW_MANAGER_ERROR_CREATION_FAILED);
    }
    m_context.observable.SendCurrent();
}

// ---- the creator ----

PreviewAsProjectCreator::PreviewAsProjectCreator(ILDvdStructManager& structManager, ILAssetItemManager& itemManager,
                                                 ILEffectKeeper& effectKeeper, DvdPreviewPlayer& player,
                                                 PreviewManagerObservable& observable)
    : m_structManager(structManager), m_itemManager(itemManager), m_effectKeeper(effectKeeper), m_player(player),
      m_observable(observable), m_observer(observable, m_events) {}

PreviewAsProjectCreator::~PreviewAsProjectCreator() {
    // The thread works through references to this object's events and observer, so they must
    // outlive it. Destroying the creator on the creation thread itself would wait for ever.
    m_events.abort.SetEventActive();
    m_events.threadFinished.Wait();
}

CreatorContext PreviewAsProjectCreator::context() {
    return CreatorContext{m_structManager, m_itemManager, m_effectKeeper, m_player, m_observable, m_observer, m_events};
}

void PreviewAsProjectCreator::start(PreviewAsProjectCreateThread* thread) {
    // Cleared before the thread starts, so that leftovers of the previous run, such as a set
    // abort, do not end this one.
    m_events.completed.SetEventInActive();
    m_events.done.SetEventInActive();
    m_events.abort.SetEventInActive();
    // Reset here rather than on the new thread, so that no one sees the manager idle before it runs.
    m_events.threadFinished.SetEventInActive();
    thread->setJoinable(false);
    // Once start has succeeded the thread may already have run and been deleted, so the pointer is
    // used again only on failure.
    if (!thread->start()) {
        delete thread;
        // No run will signal this now, and without it the destructor and AbortAndWaitAllFinished
        // would wait for ever.
        m_events.threadFinished.SetEventActive();
        m_observable.SetFailed(PREVIEW_MANAGER_ERROR_CREATION_FAILED);
        m_observable.SendCurrent();
    }
}

void PreviewAsProjectCreator::StartQuickPreview(int targetBitrate) {
    m_events.abort.SetEventActive();
    m_events.threadFinished.WaitByTimeout(kQuickStartWaitMs);
    PreviewAsProjectCreateThread* thread = new (std::nothrow) QuickPreviewAsProjectCreateThread(context(), targetBitrate);
    if (thread == nullptr) {
        throw OutOfMemoryException("PreviewAsProjectCreator::StartQuickPreview");
    }
    start(thread);
}

void PreviewAsProjectCreator::StartFullPreview(int value) {
    PreviewAsProjectCreateThread* thread = new (std::nothrow) FullPreviewAsProjectCreateThread(context(), value);
    if (thread == nullptr) {
        throw OutOfMemoryException("PreviewAsProjectCreator::StartFullPreview");
    }
    start(thread);
}

// ---- the manager ----

DvdPreviewManager::DvdPreviewManager(ILDvdStructManager& structManager, ILAssetItemManager& itemManager,
                                     ILEffectKeeper& effectKeeper)
    : m_creator(structManager, itemManager, effectKeeper, m_player, m_observable) {}

// Members go in reverse order of declaration: m_creator first, which waits for the creation
// thread, then the observable and the player which that thread uses.
DvdPreviewManager::~DvdPreviewManager() = default;

// The object must come from new, as CreateDvdPreviewManager makes it. The pointer from
// GetPreviewPlayer dies with it.
void DvdPreviewManager::Release() { delete this; }

void DvdPreviewManager::AddObserver(QelObserver* observer) { m_observable.addObserver(observer); }

void DvdPreviewManager::RemoveObserver(QelObserver* observer) { m_observable.removeObserver(observer); }

void DvdPreviewManager::StartQuickPreview(int targetBitrate) {
    LFILE_LOG(u"DvdPreviewManager::StartQuickPreview targetBitrate = %d\n", targetBitrate);
    m_creator.StartQuickPreview(targetBitrate);
}

void DvdPreviewManager::StartFullPreview(int value) { m_creator.StartFullPreview(value); }

ILDvdPreviewPlayer* DvdPreviewManager::GetPreviewPlayer() { return &m_player; }

void DvdPreviewManager::StopPlayer() {
    // True only when a session was held, so a call with nothing to stop sends no Aborted.
    if (m_player.StopPlayer()) {
        m_observable.SendAborted();
    }
}

bool DvdPreviewManager::AbortPreview() {
    // Asks for the stop but does not wait for the thread to end; AbortAndWaitAllFinished is the
    // call that does.
    m_creator.Events().abort.SetEventActive();
    QelThread::sleep(1);
    StopPlayer();
    if (CanFinish()) {
        m_observable.SendAborted();
    }
    return true;
}

void DvdPreviewManager::AbortAndWaitAllFinished() {
    LFILE_LOG(u"DvdPreviewManager::AbortAndWaitAllFinished() start.\n");
    CreatorEvents& events = m_creator.Events();
    events.abort.SetEventActive();
    while (!events.threadFinished.WaitByTimeout(kWaitSliceMs)) {
    }
    LFILE_LOG(u"DvdPreviewManager::AbortAndWaitAllFinished() projectCreator aborted.\n");
    // Only after the thread has finished: until then it could still hand over a session and start
    // the player again behind this stop.
    StopPlayer();
    LFILE_LOG(u"DvdPreviewManager::AbortAndWaitAllFinished() finished.\n");
}

// The thread is checked first because it hands its session over before it signals its end. In the
// other order, a hand-over between the two checks would go unseen.
bool DvdPreviewManager::CanFinish() { return m_creator.Events().threadFinished.IsActive() && m_player.IsIdle(); }

} // namespace Velmora
