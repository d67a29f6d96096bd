// DvdPreviewManager: the preview manager, its observable, and the threads that build preview
// projects through the project generator.
#pragma once

#include "DiscRehearsal/ILDvdPreviewManager.h"
#include "DiscRehearsal/LDvdPreviewCommandResult.h"

#include "DvdPreviewPlayer.h"

#include "AsLayoutBuilder/ILAsLayoutBuilderManager.h"
#include "CoreKit/LSignalEvent.h"
#include "QelThread/QelObservable.h"
#include "QelThread/QelObserver.h"
#include "QelThread/QelThread.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace Velmora {

using PreviewGeneratorFactory = ILAsLayoutBuilderManager* (*)(ILDvdStructManager&, ILAssetItemManager&,
                                                              ILEffectKeeper&, std::shared_ptr<ILAsProjectSession>);
// The factory the creation threads make their generator with (the generator library's own unless a
// test replaced it); null gives the library's own back.
PreviewGeneratorFactory CurrentPreviewGeneratorFactory();
void SetPreviewGeneratorFactory(PreviewGeneratorFactory factory);

// The manager's one result (command id 7000). Each report changes it under a lock and sends a copy.
class PreviewManagerObservable : public QelObservable {
public:
    PreviewManagerObservable();
    ~PreviewManagerObservable() override;

    void SendStarted();
    void SendProgress(uint32_t percent);
    void SendCompleted();
    void SendAborted();
    // Result 4, progress 100 and `code`; nothing is sent.
    void SetFailed(int32_t code);
    // Sends the result as it stands.
    void SendCurrent();
    // The result holds a failure with a code of its own.
    bool HoldsFailureCode() const;
    void SetFailedFiles(const LErrorFileList& files);
    LDvdPreviewCommandResult Current() const;

private:
    void change(LCommandResultId kind, uint32_t progress, int32_t error);
    void sendCopy();

    mutable std::mutex m_mutex;
    LDvdPreviewCommandResult m_result;
};

// The four events between the public operations and a creation thread (all signalled when made).
struct CreatorEvents {
    LSignalEvent completed;      // the generator reported the project complete
    LSignalEvent done;           // the generator reported any end
    LSignalEvent threadFinished; // no creation thread runs
    LSignalEvent abort;          // the creation thread is asked to stop
};

// Turns the generator's results into events and progress results.
class PreviewAsProjectObserver : public QelObserver {
public:
    PreviewAsProjectObserver(PreviewManagerObservable& observable, CreatorEvents& events)
        : m_observable(observable), m_events(events) {}
    void update(QelObservable& observable, void* record) override;

private:
    PreviewManagerObservable& m_observable;
    CreatorEvents& m_events;
};

struct CreatorContext {
    ILDvdStructManager& structManager;
    ILAssetItemManager& itemManager;
    ILEffectKeeper& effectKeeper;
    DvdPreviewPlayer& player;
    PreviewManagerObservable& observable;
    PreviewAsProjectObserver& observer;
    CreatorEvents& events;
};

// One creation on its own non-joinable thread; the thread library deletes it when run returns. It
// touches nothing of the manager after it has signalled thread-finished.
class PreviewAsProjectCreateThread : public QelThread {
public:
    PreviewAsProjectCreateThread(const CreatorContext& context, int value);
    void run() override;

protected:
    // Asks the generator for the project (under the thread's lock, shared).
    virtual void CreateProject(ILAsLayoutBuilderManager& generator) = 0;
    const int m_value;

private:
    void generateAsProject();
    void abortGeneration();
    void forgetGenerator();

    CreatorContext m_context;
    std::shared_mutex m_lock; // guards m_generator
    ILAsLayoutBuilderManager* m_generator = nullptr;
    std::atomic<bool> m_aborted{false};
};

class QuickPreviewAsProjectCreateThread : public PreviewAsProjectCreateThread {
public:
    using PreviewAsProjectCreateThread::PreviewAsProjectCreateThread;

protected:
    void CreateProject(ILAsLayoutBuilderManager& generator) override { generator.CreateQuickPreviewProject(m_value); }
};

class FullPreviewAsProjectCreateThread : public PreviewAsProjectCreateThread {
public:
    using PreviewAsProjectCreateThread::PreviewAsProjectCreateThread;

protected:
    void CreateProject(ILAsLayoutBuilderManager& generator) override {
        generator.CreateElaboratePreviewProject(m_value);
    }
};

// Starts the creation threads; owns the events and the generator's observer.
class PreviewAsProjectCreator {
public:
    PreviewAsProjectCreator(ILDvdStructManager& structManager, ILAssetItemManager& itemManager,
                            ILEffectKeeper& effectKeeper, DvdPreviewPlayer& player, PreviewManagerObservable& observable);
    // Asks a running creation to stop and waits for its end without limit.
    ~PreviewAsProjectCreator();

    // OutOfMemoryException "PreviewAsProjectCreator::StartQuickPreview" / "...StartFullPreview" when
    // no thread object can be had.
    void StartQuickPreview(int targetBitrate);
    void StartFullPreview(int value);
    CreatorEvents& Events() { return m_events; }

private:
    void start(PreviewAsProjectCreateThread* thread);
    CreatorContext context();

    ILDvdStructManager& m_structManager;
    ILAssetItemManager& m_itemManager;
    ILEffectKeeper& m_effectKeeper;
    DvdPreviewPlayer& m_player;
    PreviewManagerObservable& m_observable;
    CreatorEvents m_events;
    PreviewAsProjectObserver m_observer;
};

class DvdPreviewManager : public ILDvdPreviewManager {
public:
    DvdPreviewManager(ILDvdStructManager& structManager, ILAssetItemManager& itemManager, ILEffectKeeper& effectKeeper);
    ~DvdPreviewManager() override;

    void Release() override;
    void AddObserver(QelObserver* observer) override;
    void RemoveObserver(QelObserver* observer) override;
    void StartQuickPreview(int targetBitrate) override;
    void StartFullPreview(int value) override;
    ILDvdPreviewPlayer* GetPreviewPlayer() override;
    bool AbortPreview() override;
    void StopPlayer() override;
    void AbortAndWaitAllFinished() override;
    bool CanFinish() override;

    DvdPreviewPlayer& Player() { return m_player; }

private:
    DvdPreviewPlayer m_player;
    PreviewManagerObservable m_observable;
    PreviewAsProjectCreator m_creator;
};

} // namespace Velmora
