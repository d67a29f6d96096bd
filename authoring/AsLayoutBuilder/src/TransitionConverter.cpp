// TransitionConverter and the transition collection walk.
#include "TransitionConverter.h"

#include "ConvertNotifier.h"

#include "CoreKit/Log.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"

namespace Velmora {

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

TransitionConverter::TransitionConverter(ILDvdStructManager& manager, ILEffectKeeper& keeper, ConvertNotifier& notifier)
    : m_manager(manager), m_list(keeper), m_observer(notifier, m_list), m_notifier(notifier) {}

TransitionConverter::~TransitionConverter() = default;

void TransitionConverter::Collect() {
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

void TransitionConverter::StartConvert(const StageTimeEstimate& estimate) {
    m_abort.SetEventInActive();
    m_estimate = estimate;
    m_observer.SetStageEstimate(estimate);
    // The weights of the progress are fixed before any encoder reports.
    for (size_t i = 0; i < m_list.GetCount(); ++i) {
        m_list.GetAt(i).EstimateTime();
    }
    m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::MENUS_AND_TRANSITIONS, 0), 4);
    for (size_t i = 0; i < m_list.GetCount(); ++i) {
        TransitionConversionInfo& info = m_list.GetAt(i);
        if (info.GetState() == TransitionConversionInfo::STATE_ABORTED || m_abort.IsActive()) {
            m_notifier.SetAborted();
            return;
        }
        try {
            info.DoConvert(m_observer, m_abort);
        } catch (...) {
            if (info.GetState() == TransitionConversionInfo::STATE_FAILED) {
                m_notifier.SetErrorCode(static_cast<ERROR_CODE>(info.GetErrorCode()));
            } else if (info.GetState() == TransitionConversionInfo::STATE_ABORTED) {
                m_notifier.SetAborted();
            }
            throw;
        }
        switch (info.GetState()) {
        case TransitionConversionInfo::STATE_DONE:
            continue;
        case TransitionConversionInfo::STATE_FAILED:
            m_notifier.SetErrorCode(static_cast<ERROR_CODE>(info.GetErrorCode()));
            return;
        case TransitionConversionInfo::STATE_ABORTED:
            m_notifier.SetAborted();
            return;
        default:
            return;
        }
    }
    m_notifier.Progress(m_estimate.OverallPercent(StageTimeEstimate::MENUS_AND_TRANSITIONS, 100), 4);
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
}

unsigned TransitionConverter::GetProgress() {
    return m_list.GetProgress();
}

} // namespace Velmora
