// DiscInfoCreator: the values of DiscInfo.ini for one disc.
#include "DiscInfoCreator.h"

#include "BurnDiscClipInfoManipulator.h"
#include "BurnStructManager.h"

#include "HdvDiscComposer/LHdDiscInfoAccess.h"

#include <exception>

namespace Velmora {

// Gathers the values of one disc from the burn's structure manager and hands them to the ini
// writer in a single call at the end. Lookups that can fail come first, so a failure there leaves
// no file behind. Project size and written size come from the shared progress info, so they
// reflect its state at the time of the call.
bool DiscInfoCreator::Serialize(const LString& path, uint32_t discIndex, bool continued) {
    const BurnDiscClipInfoList* clips = m_data.FindEstimatedDiscClipInfo(discIndex);
    if (clips == nullptr) {
        return false;
    }
    uint64_t writing = 0;
    try {
        // The size is computed from this disc's clip list; an exception on the way becomes a plain
        // false for the caller.
        writing = BurnDiscClipInfoListStatistics(&m_data.GetLogicalInfo(), *clips).GetRawSize();
    } catch (const std::exception&) {
        return false;
    }
    LHdDiscInfoAccess info;
    info.SetProjectGUID(m_data.GetDistributionId().GetGuid());
    info.SetProjectTitle(m_data.GetDiscTitle());
    info.SetProjectTotalSize(m_data.GetProgressInfo().GetProjectSize());
    info.SetProjectTotalTime(0);
    info.SetProjectAppName(m_data.GetAppName());
    info.SetProjectAppVer(m_data.GetAppVersion());
    info.SetProjectFileName(LString(u"VideoFiles\\RlqHDPj.xml"));
    info.SetHTMLTopFileName(LString(u"VideoFiles\\index.htm"));
    info.SetNlplFileName(LString(u"VideoFiles\\PlayList.nlpl"));
    info.SetDiscNo(discIndex + 1);
    info.SetDiscContinued(continued);
    const uint64_t collected = m_data.GetCollectTime();
    // The 64-bit time is split into low and high halves: 0x0000000200000001 gives 1 and 2.
    info.SetDiscCreateDate(
        Os::FileTime{static_cast<uint32_t>(collected & 0xFFFFFFFFu), static_cast<uint32_t>(collected >> 32)});
    info.SetWritedSize(m_data.GetProgressInfo().GetWrittenSize());
    info.SetWritingSize(writing);
    return info.WriteDiscInfo(path);
}

} // namespace Velmora
