// TransitionConverter: collects the menu motions, link transitions and the opening that still need
// movies and renders them one after the other through the transition encoder (stage 4 of a run).
#pragma once

#include "StageTimeEstimate.h"
#include "TransitionConversionInfo.h"
#include "TransitionConversionObserver.h"

#include "CoreKit/LSignalEvent.h"
#include "DiscLayout/StructVisitorBase.h"

namespace Velmora {

class ConvertNotifier;
class ILDvdStructManager;
class ILEffectKeeper;

// Whether a menu of creation kind `kind` inside a group of kind `groupKind` (-1: not inside a menu
// group) has its motion rendered: plug-in pages always; pages over a video unless the group is missing
// or holds stills; any other page only in chapter groups.
bool IsMenuMotionRendered(int kind, int groupKind);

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
    // Renders every collected transition in order. A failed one sets its error code on the notifier,
    // an aborted one marks the notifier aborted; either ends the run (ConversionFailedException from
    // the transition that gave no movie).
    void StartConvert(const StageTimeEstimate& estimate);
    // Transitions not started yet are aborted; the one encoding is stopped. Any thread.
    void Abort();
    // The weighted percent of the run's transitions.
    unsigned GetProgress();

    TransitionConversionList& GetList() { return m_list; }

private:
    ILDvdStructManager& m_manager;
    TransitionConversionList m_list;
    TransitionConversionObserver m_observer;
    ConvertNotifier& m_notifier;
    StageTimeEstimate m_estimate;
    LSignalEvent m_abort;
};

} // namespace Velmora
