// TransitionConverter and the transition collection walk.
#include "TransitionConverter.h"

#include "AbortableWait.h"
#include "ConvertNotifier.h"
#include "MenuRenderCache.h"

#include "AsLayoutBuilder/GenerationExceptions.h"
#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LFolder.h"
#include "CoreKit/LTemporaryNameCreator.h"
#include "EffectKeeper/ILTransitionEncoder.h"
#include "FormatShifter/LEncodeCommandResult.h"
#include "TBaseU/TCPUInfo.h"
#include "TransitionInterface/ITransition.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoSystemSetting.h"
#include "os/Clock.h"
#include "os/File.h"
#include "os/Path.h"

#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"

#include <algorithm>
#include <exception>
#include <system_error>

namespace Velmora {

namespace {

constexpr uint32_t kProgressPollMs = 200;
constexpr unsigned kPagesSideBySide = 6;
// Beside its pictures in the encoder, as measured in first tours of the 60-second clip (heaptrack, and
// the peak resident size by the plan): a page's MPEG encoder of one thread with its converted 4:2:0
// pictures (3.5 and 2.25 MB), and each renderer's clone of the effect (its stage, background, texts,
// its own drawn picture and its movie's decode; 11 MiB a renderer with its run's pictures).
constexpr uint64_t kPageEncoderBytes = uint64_t{6} << 20;
constexpr uint64_t kRendererEffectBytes = uint64_t{6} << 20;
// The movie converts beside the pages, one segment encoder per processor, each with its decoder, scaler
// and the packets waiting for the multiplexer (9 MiB a processor: the same plan's first tour on 5 and 8);
// counted for at most 8 processors, beyond which the pages keep the eight processors' plan.
constexpr uint64_t kMovieSegmentBytes = uint64_t{9} << 20;
constexpr unsigned kMostSegmentsCounted = 8;
// A page's one-thread encoder keeps pace with about two renderers (a menu frame's encode 2.3 ms, its
// drawing 5 ms): renderers beyond two a page keep no more processors busy.
constexpr int kRenderersAnEncoderTakes = 2;
constexpr int kMostRenderers = 8;
constexpr int kMenuWidth = 720;
constexpr int kMenuLines = 480;

} // namespace

bool IsMenuMotionRendered(int kind, int groupKind) {
    switch (kind) {
    case 2:
        return true;
    case 1:
        return groupKind >= 0 && groupKind != MENU_GROUP_STILL && groupKind != MENU_GROUP_STILL_GROUP;
    default:
        return groupKind == MENU_GROUP_CHAPTER || groupKind == MENU_GROUP_CHAPTER_GROUP;
    }
}

TransitionCollectorVisitor::TransitionCollectorVisitor(TransitionConversionList& list) : m_list(list) {}

void TransitionCollectorVisitor::VisitStructDVD(ILStructDvd* node) {
    if (node != nullptr) {
        m_list.Add(std::unique_ptr<TransitionConversionInfo>(
            TransitionConversionInfo::CreateInstance(m_list.GetEffectKeeper(), *node)));
    }
}

void TransitionCollectorVisitor::VisitStructMenu(ILStructMenu* node) {
    if (node == nullptr) {
        return;
    }
    auto* group = dynamic_cast<ILStructMenuGroup*>(node->GetParent());
    const int groupKind = group != nullptr ? group->GetMenuGroupType() : -1;
    if (IsMenuMotionRendered(node->GetCreationType(), groupKind)) {
        m_list.Add(std::unique_ptr<TransitionConversionInfo>(
            TransitionConversionInfo::CreateInstance(m_list.GetEffectKeeper(), *node)));
    }
}

void TransitionCollectorVisitor::VisitStructLinkInfo(ILStructLinkInfo* node) {
    if (node != nullptr) {
        m_list.Add(std::unique_ptr<TransitionConversionInfo>(
            TransitionConversionInfo::CreateInstance(m_list.GetEffectKeeper(), *node)));
    }
}

MenuPagePlan PlanMenuPages(size_t jobs, unsigned processors, uint64_t budgetBytes, int width, int lines) {
    processors = std::max(processors, 1u);
    const size_t wanted = std::max<size_t>(std::min<size_t>(jobs, std::max(kPagesSideBySide, processors / 2)), 1);
    const uint64_t movieBytes = uint64_t{std::min(processors, kMostSegmentsCounted)} * kMovieSegmentBytes;
    const uint64_t pagesBudget = budgetBytes > movieBytes ? budgetBytes - movieBytes : 0;
    const auto pageBytes = [&](int renderers) {
        return GetTransitionRunPictureBytes(renderers, width, lines) + kPageEncoderBytes +
               static_cast<uint64_t>(renderers) * kRendererEffectBytes;
    };
    MenuPagePlan best;
    size_t bestBusy = 0;
    for (size_t pages = wanted; pages >= 1; --pages) {
        const int shared = static_cast<int>(std::clamp<size_t>(processors / pages, 1, kMostRenderers));
        for (int renderers = shared; renderers >= 1; --renderers) {
            if (pages == 1 && renderers == 1) {
                // One page of one renderer is the least a run renders with, whatever the budget.
            } else if (pages * pageBytes(renderers) > pagesBudget) {
                continue;
            }
            // The renderers kept busy: no more than the pages' encoders take, nor than the processors;
            // of plans as busy, the one of more pages.
            const size_t busy = std::min<size_t>(
                pages * static_cast<size_t>(std::min(renderers, kRenderersAnEncoderTakes)), processors);
            if (busy > bestBusy) {
                best = MenuPagePlan{pages, renderers};
                bestBusy = busy;
            }
            break;
        }
    }
    return best;
}

// One transition rendered on a worker ahead of the menu stage: from the cache, else through its own
// transition encoder, whose results it keeps until the stage takes them.
class TransitionConverter::RenderJob : public QelObserver {
public:
    RenderJob(ITransition* effect, std::string key) : m_effect(effect), m_key(std::move(key)) {
        m_done.SetEventInActive();
    }

    // Results of the transition encoder (LEncodeCommandResult), on its thread.
    void update(QelObservable&, void* record) override {
        const auto* result = static_cast<const LEncodeCommandResult*>(record);
        if (result == nullptr) {
            return;
        }
        std::lock_guard lock(m_mutex);
        switch (result->GetResult()) {
        case COMMAND_RESULT_COMPLETED:
            m_progress = 100;
            m_item = result->GetAssetItem();
            m_state = TransitionConversionInfo::STATE_DONE;
            m_done.SetEventActive();
            break;
        case COMMAND_RESULT_FAILED:
            m_progress = static_cast<int>(result->GetProgress());
            m_error = static_cast<int>(result->GetError());
            m_state = TransitionConversionInfo::STATE_FAILED;
            m_done.SetEventActive();
            break;
        case COMMAND_RESULT_ABORTED:
            m_progress = static_cast<int>(result->GetProgress());
            m_state = TransitionConversionInfo::STATE_ABORTED;
            m_done.SetEventActive();
            break;
        default:
            m_progress = static_cast<int>(result->GetProgress());
            break;
        }
    }

    // Renders through an encoder of at most `renderers` renderer threads.
    void Run(LSignalEvent& abort, int renderers) {
        if (m_effect == nullptr || abort.IsActive()) {
            Finish(m_effect == nullptr ? TransitionConversionInfo::STATE_DONE
                                       : TransitionConversionInfo::STATE_ABORTED);
            return;
        }
        if (TakeFromCache()) {
            return;
        }
        const uint64_t started = Os::MonotonicMilliseconds();
        ILTransitionEncoder* encoder = CreateTransitionEncoder();
        if (encoder == nullptr) {
            Finish(TransitionConversionInfo::STATE_FAILED);
            return;
        }
        {
            std::lock_guard lock(m_encoderMutex);
            m_encoder = encoder;
        }
        encoder->AddObserver(this);
        // The pages render side by side, the processors shared among their renderers: an encoder of
        // one thread each keeps them all busy with less hand-over, and the same page makes the same
        // bytes on any machine.
        encoder->SetEncoderThreadCount(1);
        encoder->SetRendererLimit(renderers);
        if (!encoder->StartEncodeTransition(m_effect, nullptr)) {
            Finish(TransitionConversionInfo::STATE_FAILED);
        } else if (!WaitUnlessAborted(m_done, abort)) {
            encoder->AbortEncoding();
            Finish(TransitionConversionInfo::STATE_ABORTED);
        }
        encoder->RemoveObserver(this);
        {
            std::lock_guard lock(m_encoderMutex);
            m_encoder = nullptr;
        }
        delete encoder;
        std::lock_guard lock(m_mutex);
        if (m_state == TransitionConversionInfo::STATE_DONE && m_item) {
            LFILE_LOG(u"TransitionConverter - %s: %d frames rendered in %d ms.\n", m_item->GetPathName(),
                      static_cast<int>(m_effect->GetLength()),
                      static_cast<int>(Os::MonotonicMilliseconds() - started));
            if (!m_key.empty()) {
                MenuRenderCache::Shared().Keep(m_key, Os::ToNativePath(m_item->GetPathName().Text()));
            }
        }
    }

    // Asks a running encoder to stop; its end then comes as ABORTED. The results' lock is not held:
    // the encoder's last result arrives while it waits.
    void Stop() {
        std::lock_guard lock(m_encoderMutex);
        if (m_encoder != nullptr) {
            m_encoder->AbortEncoding();
        }
    }

    LSignalEvent& Done() { return m_done; }
    int State() {
        std::lock_guard lock(m_mutex);
        return m_state;
    }
    int Progress() {
        std::lock_guard lock(m_mutex);
        return m_progress;
    }
    int Error() {
        std::lock_guard lock(m_mutex);
        return m_error;
    }
    std::shared_ptr<ILAssetItem> Item() {
        std::lock_guard lock(m_mutex);
        return m_item;
    }
    bool Cached() const { return m_cached; }

private:
    void Finish(int state) {
        std::lock_guard lock(m_mutex);
        if (m_state == TransitionConversionInfo::STATE_CONVERTING) {
            m_state = state;
        }
        m_done.SetEventActive();
    }

    // The movie kept for the key, copied to a new temporary clip of the work-and-capture folder and
    // registered as the encoder registers its own.
    bool TakeFromCache() {
        if (m_key.empty()) {
            return false;
        }
        LString path;
        try {
            const LString& folder = LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath();
            if (!LTemporaryNameCreator::CreateTempFileName(folder, u"MOV", u"mpg", path)) {
                return false;
            }
        } catch (const std::exception&) {
            return false;
        }
        const std::string native = Os::ToNativePath(path.Text());
        if (!MenuRenderCache::Shared().Take(m_key, native)) {
            Os::DeleteFile(path.Text());
            return false;
        }
        LFile file(path, 0);
        file.SetFileRemovedAfterDestroy(true);
        file.SetParentFolderRemovedAfterFileDeleted(true);
        std::shared_ptr<ILAssetItem> item = GetAssetItemManager()->RegisterVideo(file);
        if (!item) {
            return false;
        }
        LFILE_LOG(u"TransitionConverter - %s taken from the menu render cache.\n", path);
        std::lock_guard lock(m_mutex);
        m_item = std::move(item);
        m_progress = 100;
        m_state = TransitionConversionInfo::STATE_DONE;
        m_cached = true;
        m_done.SetEventActive();
        return true;
    }

    ITransition* m_effect;
    const std::string m_key;
    std::mutex m_mutex;        // the outcome
    std::mutex m_encoderMutex; // the encoder while it runs
    ILTransitionEncoder* m_encoder = nullptr;
    int m_state = TransitionConversionInfo::STATE_CONVERTING;
    int m_progress = 0;
    int m_error = 0;
    std::shared_ptr<ILAssetItem> m_item;
    bool m_cached = false;
    LSignalEvent m_done;
};

TransitionConverter::TransitionConverter(ILDvdStructManager& manager, ILEffectKeeper& keeper,
                                         ConvertNotifier& notifier)
    : m_manager(manager), m_list(keeper), m_observer(notifier, m_list), m_notifier(notifier) {}

TransitionConverter::~TransitionConverter() {
    StopRenders();
    JoinRenders();
}

void TransitionConverter::Collect() {
    StopRenders();
    JoinRenders();
    m_list.Clear();
    BurnTransitionCollectorVisitor visitor(m_list);
    if (ILStructDvd* root = m_manager.GetStructDvd()) {
        root->Accept(visitor);
    }
}

unsigned TransitionConverter::EstimateTime() {
    Collect();
    unsigned seconds = 0;
    for (size_t i = 0; i < m_list.GetCount(); ++i) {
        seconds += m_list.GetAt(i).EstimateTime();
    }
    LFILE_LOG(u"TransitionConverter - estimate time %dsec.\n", static_cast<int>(seconds));
    return seconds;
}

void TransitionConverter::StartEarly() {
    std::lock_guard lock(m_jobsMutex);
    if (m_started) {
        return;
    }
    m_started = true;
    m_abort.SetEventInActive();
    m_nextJob = 0;
    try {
        const std::string temporary = Os::ToNativePath(LUnique::GetInstance()->GetTempFolder().GetPath().Text());
        if (!temporary.empty()) {
            // The menus' pictures: 720 by the video system's lines.
            const unsigned long lines = LVideoSystemSetting::GetResolution();
            m_copies = std::make_unique<MenuMovieCopies>(temporary, kMenuWidth,
                                                         lines != 0 ? static_cast<int>(lines) : kMenuLines);
        }
    } catch (const std::exception& error) {
        // Without a temporary folder the pages read their movies as they are.
        LFILE_LOG(u"TransitionConverter - no movie copies (%S).\n", error.what());
    }
    // The effects and keys are made here, on the run's thread, before the structure is shared.
    for (size_t i = 0; i < m_list.GetCount(); ++i) {
        TransitionConversionInfo& info = m_list.GetAt(i);
        ITransition* effect = info.GetEffect();
        std::string key;
        try {
            key = effect != nullptr ? info.RenderKey() : std::string();
        } catch (const std::exception& error) {
            // A page whose inputs cannot all be read is rendered, never taken from the cache.
            LFILE_LOG(u"TransitionConverter - no render key (%S); rendered without the cache.\n",
                      error.what());
        }
        m_jobs.push_back(std::make_unique<RenderJob>(effect, std::move(key)));
    }
    // The processors this process may use (not the machine's: a run kept to a few processors would
    // start as many pages side by side as on the whole machine, each with its renderers and pictures
    // waiting for its encoder); no fewer than kPagesSideBySide pages where the memory budget holds
    // them: the pages of a theme often show the same pictures (a movie behind every page), which
    // pages rendered side by side prepare once for all of them.
    const unsigned processors = static_cast<unsigned>(std::max(1, TCPUInfo::GetThreadCount()));
    const unsigned long lines = LVideoSystemSetting::GetResolution();
    const MenuPagePlan plan = PlanMenuPages(m_jobs.size(), processors, kMenuRenderBudgetBytes, kMenuWidth,
                                            lines != 0 ? static_cast<int>(lines) : kMenuLines);
    m_renderers = plan.renderers;
    const size_t workers = std::min(m_jobs.size(), plan.pages);
    for (size_t w = 0; w < workers; ++w) {
        try {
            m_workers.emplace_back([this] {
                for (size_t next = m_nextJob++; next < m_jobs.size(); next = m_nextJob++) {
                    try {
                        m_jobs[next]->Run(m_abort, m_renderers);
                    } catch (...) {
                        LFILE_LOG(u"TransitionConverter - a render ended on an exception.\n");
                        m_jobs[next]->Stop();
                    }
                }
            });
        } catch (const std::system_error&) {
            break; // the workers made so far take every job
        }
    }
    if (m_workers.empty()) {
        for (auto& job : m_jobs) {
            job->Run(m_abort, m_renderers); // no thread to be had: render here
        }
    }
}

void TransitionConverter::StopRenders() {
    std::lock_guard lock(m_jobsMutex);
    for (auto& job : m_jobs) {
        job->Stop();
    }
}

void TransitionConverter::JoinRenders() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(m_jobsMutex);
        workers.swap(m_workers);
    }
    // A job not taken yet by a worker finds the abort set and ends at once.
    const bool aborting = m_abort.IsActive();
    m_abort.SetEventActive();
    for (std::thread& worker : workers) {
        worker.join();
    }
    if (!aborting) {
        m_abort.SetEventInActive();
    }
    std::lock_guard lock(m_jobsMutex);
    m_jobs.clear();
    // The renders are over: the copies of their movies go.
    m_copies.reset();
    m_started = false;
}

unsigned TransitionConverter::RenderedPercent() {
    unsigned long long weighted = 0;
    unsigned long long total = 0;
    std::lock_guard lock(m_jobsMutex);
    for (size_t i = 0; i < m_jobs.size() && i < m_list.GetCount(); ++i) {
        const unsigned long long weight = m_list.GetAt(i).EstimateTime();
        weighted += static_cast<unsigned long long>(std::clamp(m_jobs[i]->Progress(), 0, 100)) * weight / 100;
        total += weight;
    }
    return total == 0 ? 0 : static_cast<unsigned>(weighted * 100 / total);
}

void TransitionConverter::StartConvert(const StageTimeEstimate& estimate) {
    m_estimate = estimate;
    m_observer.SetStageEstimate(estimate);
    // The weights of the progress are fixed before any encoder reports.
    for (size_t i = 0; i < m_list.GetCount(); ++i) {
        m_list.GetAt(i).EstimateTime();
    }
    StartEarly();
    m_cachedCount = 0;
    m_renderedCount = 0;
    const auto progress = [&](unsigned percent) {
        m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::MENUS_AND_TRANSITIONS, percent), 4,
                            percent);
    };
    progress(0);
    // Ends the renders still running once the run stops taking outcomes.
    struct Ending {
        TransitionConverter& converter;
        ~Ending() {
            converter.StopRenders();
            converter.JoinRenders();
        }
    } ending{*this};
    for (size_t i = 0; i < m_list.GetCount(); ++i) {
        TransitionConversionInfo& info = m_list.GetAt(i);
        if (info.GetState() == TransitionConversionInfo::STATE_ABORTED || m_abort.IsActive()) {
            m_notifier.SetAborted();
            return;
        }
        RenderJob* job = nullptr;
        {
            std::lock_guard lock(m_jobsMutex);
            job = i < m_jobs.size() ? m_jobs[i].get() : nullptr;
        }
        if (job == nullptr) {
            m_notifier.SetAborted();
            return;
        }
        info.SetState(TransitionConversionInfo::STATE_CONVERTING);
        while (!job->Done().WaitByTimeout(kProgressPollMs)) {
            progress(RenderedPercent());
            if (m_abort.IsActive()) {
                job->Stop();
            }
        }
        info.SetProgress(job->Progress());
        info.SetErrorCode(job->Error());
        info.SetResultItem(job->Item());
        info.SetState(m_abort.IsActive() && job->State() != TransitionConversionInfo::STATE_DONE
                          ? TransitionConversionInfo::STATE_ABORTED
                          : job->State());
        switch (info.GetState()) {
        case TransitionConversionInfo::STATE_DONE:
            if (std::shared_ptr<ILAssetItem> movie = job->Item()) {
                info.HandOver(std::move(movie));
                ++(job->Cached() ? m_cachedCount : m_renderedCount);
            }
            progress(RenderedPercent());
            continue;
        case TransitionConversionInfo::STATE_FAILED:
            m_notifier.SetErrorCode(static_cast<ERROR_CODE>(info.GetErrorCode()));
            throw ConversionFailedException("TransitionConverter::StartConvert");
        default:
            m_notifier.SetAborted();
            throw ConversionFailedException("TransitionConverter::StartConvert");
        }
    }
    LFILE_LOG(u"TransitionConverter - %d movies rendered, %d taken from the menu render cache.\n",
              static_cast<int>(m_renderedCount), static_cast<int>(m_cachedCount));
    progress(100);
}

void TransitionConverter::Abort() {
    m_abort.SetEventActive();
    for (size_t i = 0; i < m_list.GetCount(); ++i) {
        TransitionConversionInfo& info = m_list.GetAt(i);
        if (info.GetState() == TransitionConversionInfo::STATE_IDLE) {
            info.SetState(TransitionConversionInfo::STATE_ABORTED);
        }
    }
    if (TransitionConversionInfo* current = m_observer.GetCurrentInfo()) {
        current->StopEncoder();
    }
    StopRenders();
}

unsigned TransitionConverter::GetProgress() {
    return m_list.GetProgress();
}

} // namespace Velmora
