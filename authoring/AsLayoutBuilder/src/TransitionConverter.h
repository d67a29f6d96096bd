// TransitionConverter: collects the menu motions, link transitions and the opening that still need
// movies and renders them through the transition encoder, several at once and ahead of the run's menu
// stage, taking movies rendered before from the menu render cache (stage 4 of a run).
#pragma once

#include "StageTimeEstimate.h"
#include "TransitionConversionInfo.h"
#include "TransitionConversionObserver.h"

#include "CoreKit/LSignalEvent.h"
#include "DiscLayout/StructVisitorBase.h"

#include "MediaEngine/MenuMovieCopies.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Velmora {

class ConvertNotifier;
class ILDvdStructManager;
class ILEffectKeeper;

// Whether a menu of creation kind `kind` inside a group of kind `groupKind` (-1: not inside a menu
// group) has its motion rendered: plug-in pages always; pages over a video unless the group is missing
// or holds stills; any other page only in chapter groups.
bool IsMenuMotionRendered(int kind, int groupKind);

// How the pages render side by side: `pages` at once, each through a transition encoder of at most
// `renderers` renderer threads.
struct MenuPagePlan {
    size_t pages = 1;
    int renderers = 1;
};

// The plan for `jobs` pages of `width` x `lines` on `processors`: up to half the processors and at least
// six pages at once (fewer when there are fewer), each with its share of the processors as renderers
// or fewer, within the memory budget (`budgetBytes`, shared with the movie's conversion beside the
// pages, a segment encoder per processor: what the pages' encoders hold in pictures, the effects' own,
// the MPEG encoders); of those, the plan that keeps the most renderers busy (up to the processors, and
// two a page: its encoder of one thread keeps pace with no more), then of the most pages. One page of
// one renderer whatever the budget.
MenuPagePlan PlanMenuPages(size_t jobs, unsigned processors, uint64_t budgetBytes, int width, int lines);

// The memory the menu pages rendering side by side and the movie's conversion beside them may take
// together.
inline constexpr uint64_t kMenuRenderBudgetBytes = uint64_t{180} << 20;

// Walks the DVD root and appends every transition that still needs its movie to the list.
class TransitionCollectorVisitor : public StructVisitorBase {
public:
    explicit TransitionCollectorVisitor(TransitionConversionList& list);
    void VisitStructDVD(ILStructDvd* node) override;
    void VisitStructMenu(ILStructMenu* node) override;
    void VisitStructLinkInfo(ILStructLinkInfo* node) override;

protected:
    TransitionConversionList& m_list;
};

// The walk of the burning runs.
class BurnTransitionCollectorVisitor : public TransitionCollectorVisitor {
public:
    using TransitionCollectorVisitor::TransitionCollectorVisitor;
};

class TransitionConverter {
public:
    TransitionConverter(ILDvdStructManager& manager, ILEffectKeeper& keeper, ConvertNotifier& notifier);
    ~TransitionConverter();
    TransitionConverter(const TransitionConverter&) = delete;
    TransitionConverter& operator=(const TransitionConverter&) = delete;

    // Empties the list and collects it from the structure again.
    void Collect();
    // Collects, then the summed seconds of the transitions (which makes their effects).
    unsigned EstimateTime();
    // Starts rendering the collected transitions on workers of their own (as many at once as half the
    // processors, at least six), each taken from the menu render cache when it was rendered before, and
    // kept there when it is rendered now. Reads the structure (the render keys) before it returns; the
    // workers then only read the effects' pages. Nothing is handed to the structure yet. Once only.
    // Until the renders end, a movie larger than the menu's pictures that the pages read is decoded
    // once for all of them into menu-size pictures (MenuMovieCopies, in the temporary folder).
    void StartEarly();
    // Starts the renders unless StartEarly did, then takes their outcomes in the collected order: a
    // rendered movie goes to its node; a failed one sets its error code on the notifier, an aborted one
    // marks the notifier aborted; either ends the run (ConversionFailedException), later transitions
    // stay idle and their renders are stopped.
    void StartConvert(const StageTimeEstimate& estimate);
    // Transitions not started yet are aborted; the renders are stopped. Any thread.
    void Abort();
    // The weighted percent of the run's transitions.
    unsigned GetProgress();

    TransitionConversionList& GetList() { return m_list; }

    // The transitions of the last StartConvert taken from the cache, and rendered.
    unsigned GetCachedCount() const { return m_cachedCount; }
    unsigned GetRenderedCount() const { return m_renderedCount; }

private:
    class RenderJob;

    void StopRenders();
    void JoinRenders();
    unsigned RenderedPercent();

    ILDvdStructManager& m_manager;
    TransitionConversionList m_list;
    TransitionConversionObserver m_observer;
    ConvertNotifier& m_notifier;
    StageTimeEstimate m_estimate;
    LSignalEvent m_abort;
    std::mutex m_jobsMutex;
    std::vector<std::unique_ptr<RenderJob>> m_jobs;
    std::vector<std::thread> m_workers;
    int m_renderers = 1; // the renderers of each page's encoder
    std::atomic<size_t> m_nextJob{0};
    bool m_started = false;
    std::unique_ptr<MenuMovieCopies> m_copies; // while the renders run
    unsigned m_cachedCount = 0;
    unsigned m_renderedCount = 0;
};

} // namespace Velmora
