// BurnStructManager and BurnStructVisitor: the project's clips and each disc's lists.
#include "BurnStructManager.h"

#include "BurnDiscClipInfoManipulator.h"
#include "BurnDiscFilters.h"
#include "BurnJob.h"
#include "FileCopier.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistry.h"
#include "CoreKit/LSignalEvent.h"
#include "CoreKit/Log.h"
#include "Utility/ILHdDiscMediaInfoList.h"
#include "Utility/ILHdDiscMediaKey.h"
#include "Utility/LVideoTimeSpan.h"
#include "DiscLayoutInterface/ILDvdStructManager.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"

#include <chrono>
#include <memory>
#include <cstring>
#include <random>

namespace Velmora {

namespace {

// Collects the project's clips by walking the disc structure, then derives lists for each disc
// from them: estimated, relocated, thumbnails and converted. Each list is stored under its disc
// index, and later calls return the stored one. The steps depend on each other: collect first,
// estimate the discs from 0 upwards, then relocate and make thumbnails, and convert last. A step
// whose input list is not there returns null, and a failed step stores nothing, so it can be
// called again. At the end the estimated and converted lists are paired into media keys.
const char16_t* const kVersionKey = u"Kovo Corporation\\Reelcraft 2\\2.4";
const char16_t* const kDefaultVersion = u"2.3.00.00000";

// Falls back to the default when the registry access throws SystemApiErrorException, the value
// does not load, or it is empty. The catch block is empty on purpose of that fallback: control
// simply reaches the last return.
LString readVersion() {
    LString version;
    try {
        LRegistry registry(kVersionKey);
        if (registry.Load(LString(u"Version"), version) && !version.IsEmpty()) {
            return version;
        }
    } catch (const SystemApiErrorException&) {
    }
    return LString(kDefaultVersion);
}

// 100 ns intervals from 1601-01-01 to 1970-01-01.
constexpr uint64_t kUnixEpochIn100ns = 116444736000000000ull;

// Returns the current time in 100 ns units counted from 1601, the scale of a Windows FILETIME. One
// second after the Unix epoch gives 116444736000000000 + 10000000 = 116444736010000000.
uint64_t utcNow() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return kUnixEpochIn100ns +
           static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100);
}

// Uses the steady clock, so a change of the system time during a walk cannot distort the duration.
uint64_t millisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

} // namespace

DiscLayoutVisitAbortedException::~DiscLayoutVisitAbortedException() = default;

// Builds a random (version 4) GUID from 16 random bytes, keeping only the low 8 bits of each
// number drawn.
LGuid MakeDistributionId() {
    std::random_device device;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) {
        byte = static_cast<unsigned char>(device() & 0xFFu);
    }
    // In the memory layout of a Windows GUID the version sits in the high half of byte 7, because
    // Data3 is stored little-endian. 0xAB becomes 0x4B.
    bytes[7] = static_cast<unsigned char>((bytes[7] & 0x0Fu) | 0x40u);
    // The top two bits of byte 8 mark the standard variant and must be binary 10: 0xFF becomes
    // 0xBF.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3Fu) | 0x80u);
    GUID guid;
    static_assert(sizeof guid == sizeof bytes);
    std::memcpy(&guid, bytes, sizeof guid);
    return LGuid(guid);
}

BurnStructVisitor::BurnStructVisitor(const LSignalEvent& abort, ILDvdStructManager& structure,
                                     BurnDiscClipInfoList& target)
    : m_abort(abort), m_structure(structure), m_target(target) {}

BurnStructVisitor::~BurnStructVisitor() = default;

// Throwing is how a visit callback, which returns nothing, stops the traversal; Walk catches the
// exception.
void BurnStructVisitor::checkAbort(const char* message) const {
    if (m_abort.IsActive()) {
        throw DiscLayoutVisitAbortedException(message);
    }
}

// Runs two traversals into the same target, first the DVD structure and then the cut list keeper.
// An exception raised to stop either one empties the target and yields false, so no partial list
// remains from it. Otherwise the result tells whether any clip was found.
bool BurnStructVisitor::Walk() {
    m_target.Clear();
    uint64_t dvdMs = 0;
    uint64_t cutListMs = 0;
    if (!m_abort.IsActive()) {
        // Title numbers start at 1 in each traversal; cut and unit numbers are reset by the visit
        // callbacks.
        m_position.SetTitleNumber(1);
        const auto start = std::chrono::steady_clock::now();
        try {
            m_structure.Accept(*this);
        } catch (const DiscLayoutVisitAbortedException&) {
            LFILE_LOG(u"DiscLayout Visiting aborted\n");
            m_target.Clear();
            return false;
        }
        dvdMs = millisecondsSince(start);
    }
    if (!m_abort.IsActive()) {
        m_position.SetTitleNumber(1);
        const auto start = std::chrono::steady_clock::now();
        try {
            m_structure.AcceptCutListKeeper(*this);
        } catch (const DiscLayoutVisitAbortedException&) {
            LFILE_LOG(u"AcceptCutListKeeper Visiting aborted\n");
            m_target.Clear();
            return false;
        }
        cutListMs = millisecondsSince(start);
    }
    if (!m_abort.IsActive()) {
        const char16_t* const rule = u"\t##########################################################\n";
        LFILE_LOG(rule);
        LFILE_LOG(u"\t####               AcceptDvd called = %10u ms   ####\n", static_cast<unsigned>(dvdMs));
        LFILE_LOG(u"\t####     AcceptCutListKeeper called = %10u ms   ####\n", static_cast<unsigned>(cutListMs));
        LFILE_LOG(rule);
        // The id is drawn once for the whole project, and `stamp` later copies it to every disc
        // list, which ties the discs of one distribution together.
        m_target.SetDistributionId(MakeDistributionId());
    }
    return !m_target.IsEmpty();
}

void BurnStructVisitor::VisitStructDVD(ILStructDvd* node) {
    checkAbort("BurnStructVisitor VisitStructDVD Abort");
    m_target.SetProjectTitle(node->GetDiscTitle());
}

// Remembers the cut list for the media units below it and restarts cut numbering. The leave
// callbacks advance the counters, so the second unit of the third cut in the first title gets
// title 1, cut 3, unit 2.
void BurnStructVisitor::VisitStructCutList(ILStructCutList* node) {
    checkAbort("BurnStructVisitor VisitStructCutList Abort");
    m_cutList = node;
    m_position.SetCutNumber(1);
}

void BurnStructVisitor::LeaveStructCutList(ILStructCutList*) {
    m_position.SetTitleNumber(m_position.GetTitleNumber() + 1);
}

void BurnStructVisitor::VisitStructCut(ILStructCut* node) {
    checkAbort("BurnStructVisitor VisitStructCut Abort");
    m_cut = node;
    m_position.SetUnitNumber(1);
}

void BurnStructVisitor::LeaveStructCut(ILStructCut*) {
    m_position.SetCutNumber(m_position.GetCutNumber() + 1);
}

void BurnStructVisitor::VisitStructMediaUnit(ILStructMediaUnit* node) {
    checkAbort("BurnStructVisitor VisitStructMediaUnit Abort");
    // A clip needs its cut list, its cut and the unit itself, as the constructor below
    // dereferences all three. A unit that lacks one of them is passed over without an error.
    if (m_cutList == nullptr || m_cut == nullptr || node == nullptr) {
        return;
    }
    BurnDiscClipInfo clip(m_position, *m_cutList, *m_cut, *node);
    try {
        // The object is not used afterwards. Constructing it here brings out any measuring error
        // before the clip is appended.
        BurnDiscClipInfoManipulator measured(&clip);
    } catch (const DiscLayoutVisitAbortedException&) {
        // An abort has to pass through unchanged; the handler below would otherwise report it as a
        // clip that cannot be measured.
        throw;
    } catch (const std::exception& error) {
        // A clip that cannot be measured is refused, and with it the project: no disc leaves it out.
        const std::shared_ptr<ILAssetItem> item = node->GetMediaItem();
        const LString path = item ? item->GetFile().GetPathName() : LString();
        // Also on the debugger output, where a program that drives the burn can read which clip it was.
        LDebugOutAndFile(u"HdvDiscComposer: %s cannot go on an HD data disc (%s)\n", path.Text(),
                         error.what());
        // Reusing the abort exception makes Walk clear the list. The abort signal itself stays
        // inactive, and CollectDiscClips returns null because the project is empty.
        throw DiscLayoutVisitAbortedException(error.what());
    }
    m_target.Append(clip);
}

void BurnStructVisitor::LeaveStructMediaUnit(ILStructMediaUnit*) {
    m_position.SetUnitNumber(m_position.GetUnitNumber() + 1);
}

BurnStructManager::BurnStructManager(ILDvdStructManager& structure)
    : m_structure(structure), m_logical(2048), m_real(&m_logical), m_appName(u"Reelcraft"),
      m_appVersion(readVersion()) {}

BurnStructManager::~BurnStructManager() = default;

// Returns a pointer to the manager's own list, which the caller must not delete. A non-empty
// project is returned at once, without another walk and without looking at the abort signal.
BurnDiscClipInfoList* BurnStructManager::CollectDiscClips(const LSignalEvent& abort) {
    if (!m_project.IsEmpty()) {
        return &m_project;
    }
    BurnStructVisitor visitor(abort, m_structure, m_project);
    if (visitor.Walk()) {
        const BurnDiscClipInfoListStatistics statistics(&m_logical, m_project);
        // The project size is the estimate over all clips, and the written size starts again from
        // zero for the new project.
        m_progress.SetProjectSize(statistics.GetEstimateSize());
        m_progress.SetWrittenSize(0);
    }
    if (abort.IsActive()) {
        return nullptr;
    }
    m_collectTime = utcNow();
    return m_project.IsEmpty() ? nullptr : &m_project;
}

// Copies the project's id and title and the program's name and version into the list before
// storing it, so every list kept for a disc carries the same identity apart from its disc index.
BurnDiscClipInfoList* BurnStructManager::stamp(BurnDiscClipInfoSet& set, uint32_t discIndex,
                                               BurnDiscClipInfoList& list) {
    list.SetDistributionId(m_project.GetDistributionId());
    list.SetDiscIndex(discIndex);
    list.SetProjectTitle(m_project.GetProjectTitle());
    list.SetAppName(m_appName);
    list.SetAppVersion(m_appVersion);
    return set.Store(discIndex, list);
}

// Fills the disc from where the previous one ended, so discs must be requested in ascending order.
// The capacity is read from the progress info on the first call for a disc and has to be set by
// then; a later change does not affect a stored list.
BurnDiscClipInfoList* BurnStructManager::GetEstimatedDiscClipInfo(uint32_t discIndex) {
    if (BurnDiscClipInfoList* stored = m_estimated.Find(discIndex)) {
        return stored;
    }
    BurnDiscEstimateFilter filter(&m_logical, discIndex, m_progress.GetCapacity());
    BurnDiscUnitInfo start = BurnDiscUnitInfo::ZeroUnit();
    if (discIndex > 0) {
        const BurnDiscClipInfoList* previous = m_estimated.Find(discIndex - 1);
        if (previous != nullptr && !previous->IsEmpty()) {
            start = std::prev(previous->end())->GetUnit();
            // Continues one part after the last unit of the previous disc: if that disc ended with
            // part 2 of a clip, this one starts at part 3. The emptiness test above is needed
            // because std::prev on an empty list would be invalid.
            start.SetPartNumber(start.GetPartNumber() + 1);
        }
    }
    BurnDiscClipInfoList output;
    if (!filter.Distribute(output, m_project, start)) {
        return nullptr;
    }
    return stamp(m_estimated, discIndex, output);
}

BurnDiscClipInfoList* BurnStructManager::GetRelocatedDiscClipInfo(uint32_t discIndex) {
    if (BurnDiscClipInfoList* stored = m_relocated.Find(discIndex)) {
        return stored;
    }
    const BurnDiscClipInfoList* estimated = m_estimated.Find(discIndex);
    if (estimated == nullptr) {
        return nullptr;
    }
    BurnDiscClipInfoList output;
    if (!BurnDiscRelocateFilter().Merge(output, *estimated)) {
        return nullptr;
    }
    return stamp(m_relocated, discIndex, output);
}

// Copies or converts the files first and only then maps the estimated clips to the output files.
// Both the estimated and the relocated list must already exist for this disc.
BurnDiscClipInfoList* BurnStructManager::GetConvertedDiscClipInfo(BurnJob& job, uint32_t discIndex,
                                                                  const LString& videoFolder) {
    if (BurnDiscClipInfoList* stored = m_converted.Find(discIndex)) {
        return stored;
    }
    const BurnDiscClipInfoList* estimated = m_estimated.Find(discIndex);
    BurnDiscClipInfoList* relocated = m_relocated.Find(discIndex);
    if (estimated == nullptr || relocated == nullptr || job.IsAbortRequested()) {
        return nullptr;
    }
    const auto& thumbnailLists = m_thumbnails.Lists();
    const auto thumbnails = thumbnailLists.find(discIndex);
    const BurnDiscThumbnailInfoList none;
    // The abort request is checked again after the copy, so nothing is mapped or stored for a disc
    // whose burn was cancelled meanwhile.
    if (!FileCopier(job).Copy(m_logical, *relocated, videoFolder) || job.IsAbortRequested()) {
        return nullptr;
    }
    BurnDiscClipInfoList output;
    // Thumbnails are optional: an empty list takes their place. They must exist before this call
    // to be included, as the stored result is not rebuilt.
    if (!BurnDiscConvertedFilter().MapToOutputFiles(
            output, *estimated, thumbnails != thumbnailLists.end() ? thumbnails->second : none, *relocated)) {
        return nullptr;
    }
    return stamp(m_converted, discIndex, output);
}

BurnDiscClipInfoList* BurnStructManager::FindConvertedDiscClipInfo(uint32_t discIndex) {
    return m_converted.Find(discIndex);
}

BurnDiscClipInfoList* BurnStructManager::StoreConvertedDiscClipInfo(uint32_t discIndex,
                                                                    const BurnDiscClipInfoList& list) {
    // `stamp` writes into the list it is given, so the caller's const list is copied first.
    BurnDiscClipInfoList copy(list);
    return stamp(m_converted, discIndex, copy);
}

const BurnDiscClipInfoList* BurnStructManager::FindClipList(uint32_t discIndex) const {
    // Despite the general name, this looks in the converted lists only. The cast is there to call
    // Find from a const method.
    return const_cast<BurnDiscClipInfoSet&>(m_converted).Find(discIndex);
}

const BurnDiscClipInfoList* BurnStructManager::FindEstimatedDiscClipInfo(uint32_t discIndex) const {
    return const_cast<BurnDiscClipInfoSet&>(m_estimated).Find(discIndex);
}

// The folder and the size matter only on the first call for a disc; afterwards the stored
// thumbnails are returned whatever values are passed.
BurnDiscThumbnailInfoList* BurnStructManager::GetCreatedThumbnailInfo(BurnThumbnailJob& job, const LString& folder,
                                                                      uint32_t discIndex, int32_t width,
                                                                      int32_t height) {
    auto& lists = m_thumbnails.Lists();
    if (auto stored = lists.find(discIndex); stored != lists.end()) {
        return &stored->second;
    }
    const BurnDiscClipInfoList* estimated = m_estimated.Find(discIndex);
    if (estimated == nullptr) {
        return nullptr;
    }
    BurnDiscThumbnailFilter filter(folder, width, height);
    BurnDiscThumbnailInfoList output;
    if (!filter.MakeThumbnails(job, output, *estimated)) {
        return nullptr;
    }
    return &(lists[discIndex] = output);
}

// Pairs each estimated clip with its place in the output file: the clip key holds the source path
// and time span, the file key the output name and the frames within it. Both lists must exist for
// the disc.
bool BurnStructManager::FillDiscMediaInfoList(ILHdDiscMediaInfoList& media, uint32_t discIndex) {
    media.Clear();
    const BurnDiscClipInfoList* estimated = m_estimated.Find(discIndex);
    const BurnDiscClipInfoList* converted = m_converted.Find(discIndex);
    if (estimated == nullptr || converted == nullptr) {
        return false;
    }
    int64_t running = 0;
    std::u16string currentFile;
    for (const BurnDiscClipInfo& source : *estimated) {
        std::unique_ptr<ILHdDiscMediaKey> clipKey(ILHdDiscMediaKey::Create());
        std::unique_ptr<ILHdDiscMediaKey> fileKey(ILHdDiscMediaKey::Create());
        std::unique_ptr<ILHdDiscMediaInfo> info(ILHdDiscMediaInfo::Create());
        if (!clipKey || !fileKey || !info) {
            media.Clear();
            return false;
        }
        // The manipulator takes a non-const pointer, while the loop runs over a const list, so it
        // works on a copy.
        BurnDiscClipInfo sourceClip(source);
        const BurnDiscClipInfoManipulator measured(&sourceClip);
        const std::shared_ptr<ILAssetItem> picture =
            sourceClip.GetMediaUnit() != nullptr ? sourceClip.GetMediaUnit()->GetMediaItem() : nullptr;
        clipKey->SetName(measured.GetSourcePath());
        // The clip key names the project's own item (the clip's unit is a copy with an id of its own).
        clipKey->SetId(picture ? static_cast<uint32_t>(sourceClip.GetMediaId()) : 0);
        clipKey->SetTimeSpan(LVideoTimeSpan(measured.GetInPosition(), measured.GetOutPosition()));

        const BurnDiscClipInfo* target = FindCovering(*converted, source.GetUnit());
        if (target == nullptr) {
            media.Clear();
            return false;
        }
        const std::u16string outputPath = target->GetOutputFile().GetPathName().Text();
        // Clips that follow each other in one output file share a running frame count, which
        // restarts when the path changes. Clips of 300 and 150 frames in one file get 0 to 300 and
        // 300 to 450, and the first clip of the next file starts at 0 again.
        if (outputPath != currentFile) {
            currentFile = outputPath;
            running = 0;
        }
        const std::shared_ptr<ILAssetItem> targetPicture =
            target->GetMediaUnit() != nullptr ? target->GetMediaUnit()->GetMediaItem() : nullptr;
        LVideoTime from;
        from.SetFrameIndex(running);
        LVideoTime to;
        to.SetFrameIndex(running + measured.GetSpanFrames());
        fileKey->SetName(target->GetOutputFile().GetFileName());
        fileKey->SetId(targetPicture ? static_cast<uint32_t>(targetPicture->GetID()) : 0);
        fileKey->SetTimeSpan(LVideoTimeSpan(from, to));
        running += measured.GetSpanFrames();

        info->SetClipKey(*clipKey);
        info->SetFileKey(*fileKey);
        media.PushBack(*info);
    }
    // Succeeds only if there is exactly one converted clip for each entry made from the estimated
    // list.
    return converted->GetSize() == media.GetCount();
}

} // namespace Velmora
