// BurnStructManager: the data side of one HD data-disc burn or estimate (the project's clip list and
// each disc's lists); BurnStructVisitor, the walk of the DVD structure into clips.
#pragma once

#include "BurnDiscClipInfo.h"
#include "BurnDiscDataHolder.h"
#include "BurnDiscThumbnailFilter.h"
#include "BurnDiscThumbnailInfo.h"
#include "BurnDiscUnitInfo.h"
#include "BurnEstimateLogicalInfo.h"
#include "BurnEstimateRecords.h"


#include "CoreKit/LString.h"
#include "DiscLayout/ILStructVisitor.h"

#include <cstdint>
#include <stdexcept>

namespace Velmora {

class BurnJob;
class ILDvdStructManager;
class ILHdDiscMediaInfoList;
class LSignalEvent;

// Thrown by a visitor to stop the walk; the message names the operation that stopped it.
class DiscLayoutVisitAbortedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
    ~DiscLayoutVisitAbortedException() override;
};

// Walks the titles into the target list: one clip per media unit of every cut, numbered (title,
// cut, unit, 0) from (1, 1, 1, 0). Borrows the abort event (signalled = active), the structure and
// the list; runs on the caller's thread inside the structure's walks.
class BurnStructVisitor : public ILStructVisitor {
public:
    BurnStructVisitor(const LSignalEvent& abort, ILDvdStructManager& structure, BurnDiscClipInfoList& target);
    ~BurnStructVisitor() override;

    // Clears the target and walks; false, with the target empty, when aborted or when a clip cannot be
    // measured (the log names it). Whether the target holds clips.
    bool Walk();

    void VisitStructDVD(ILStructDvd* node) override;
    void LeaveStructDVD(ILStructDvd*) override {}
    void VisitStructMenuGroup(ILStructMenuGroup*) override {}
    void LeaveStructMenuGroup(ILStructMenuGroup*) override {}
    void VisitStructMenu(ILStructMenu*) override {}
    void LeaveStructMenu(ILStructMenu*) override {}
    void VisitGlyphButton(ILGlyphButton*) override {}
    void LeaveGlyphButton(ILGlyphButton*) override {}
    void VisitStructLinkInfo(ILStructLinkInfo*) override {}
    void LeaveStructLinkInfo(ILStructLinkInfo*) override {}
    void VisitGlyphEffectText(ILGlyphEffectText*) override {}
    void LeaveGlyphEffectText(ILGlyphEffectText*) override {}
    void VisitGlyphVideo(ILGlyphVideo*) override {}
    void LeaveGlyphVideo(ILGlyphVideo*) override {}
    void VisitGlyphPicture(ILGlyphPicture*) override {}
    void LeaveGlyphPicture(ILGlyphPicture*) override {}
    void VisitStructAudio(ILStructAudio*) override {}
    void LeaveStructAudio(ILStructAudio*) override {}
    void VisitStructAudioList(ILStructAudioList*) override {}
    void LeaveStructAudioList(ILStructAudioList*) override {}
    void VisitStructMediaUnit(ILStructMediaUnit* node) override;
    void LeaveStructMediaUnit(ILStructMediaUnit* node) override;
    void VisitStructTransitionUnit(ILStructTransitionUnit*) override {}
    void LeaveStructTransitionUnit(ILStructTransitionUnit*) override {}
    void VisitStructCut(ILStructCut* node) override;
    void LeaveStructCut(ILStructCut* node) override;
    void VisitStructCutList(ILStructCutList* node) override;
    void LeaveStructCutList(ILStructCutList* node) override;
    void VisitStructStill(ILStructStill*) override {}
    void LeaveStructStill(ILStructStill*) override {}
    void VisitStructStillList(ILStructStillList*) override {}
    void LeaveStructStillList(ILStructStillList*) override {}
    void VisitStructSlideShow(ILStructSlideShow*) override {}
    void LeaveStructSlideShow(ILStructSlideShow*) override {}

private:
    void checkAbort(const char* message) const;

    BurnDiscUnitInfo m_position;
    ILStructCutList* m_cutList = nullptr;
    ILStructCut* m_cut = nullptr;
    const LSignalEvent& m_abort;
    ILDvdStructManager& m_structure;
    BurnDiscClipInfoList& m_target;
};

// Owned by one burn or estimate thread and used only there. Borrows the structure. Returned lists
// belong to the manager and live as long as it; a failed request stores nothing. As the data holder of
// the disc-file writers it gives each disc's converted list.
class BurnStructManager : public BurnDiscDataHolder {
public:
    explicit BurnStructManager(ILDvdStructManager& structure);
    BurnStructManager(const BurnStructManager&) = delete;
    BurnStructManager& operator=(const BurnStructManager&) = delete;
    ~BurnStructManager() override;

    // Walks the structure once into the project list; null when aborted or nothing was found.
    BurnDiscClipInfoList* CollectDiscClips(const LSignalEvent& abort);
    // The clips placed on disc `discIndex` (distribution from the end of the previous disc's list).
    BurnDiscClipInfoList* GetEstimatedDiscClipInfo(uint32_t discIndex);
    // The estimated list of the disc if one was made; it makes nothing.
    const BurnDiscClipInfoList* FindEstimatedDiscClipInfo(uint32_t discIndex) const;
    // The disc's estimated clips with pieces of one file merged; null without an estimated list.
    BurnDiscClipInfoList* GetRelocatedDiscClipInfo(uint32_t discIndex);
    // The thumbnails of the disc's estimated clips, made once into `folder` within width x height;
    // null without an estimated list, when aborted or when no thumbnail record was made.
    BurnDiscThumbnailInfoList* GetCreatedThumbnailInfo(BurnThumbnailJob& job, const LString& folder,
                                                       uint32_t discIndex, int32_t width, int32_t height);
    // The disc's clips mapped onto its video files, which the file copier places in `videoFolder`;
    // made once. Null without the estimated and relocated lists, when aborted or when a file could not
    // be placed. A disc whose thumbnails could not be made gets pages without pictures.
    BurnDiscClipInfoList* GetConvertedDiscClipInfo(BurnJob& job, uint32_t discIndex, const LString& videoFolder);
    // The converted list of the disc if one was stored.
    BurnDiscClipInfoList* FindConvertedDiscClipInfo(uint32_t discIndex);
    // Stamps and stores the disc's converted list (the clips mapped onto the disc's video files).
    BurnDiscClipInfoList* StoreConvertedDiscClipInfo(uint32_t discIndex, const BurnDiscClipInfoList& list);
    // The converted list of the disc (null when none was stored).
    const BurnDiscClipInfoList* FindClipList(uint32_t discIndex) const override;
    // Fills `media` with one (source key, disc key) pair per estimated clip of the disc: the source
    // file's name, picture id and span, and the disc file's name, picture id and frames within that
    // file. False (and `media` cleared) without estimated and converted lists, for a clip no converted
    // clip covers, or when the counts differ.
    bool FillDiscMediaInfoList(ILHdDiscMediaInfoList& media, uint32_t discIndex);

    BurnEstimateProgressInfo& GetProgressInfo() { return m_progress; }
    BurnEstimateLogicalInfo& GetLogicalInfo() { return m_logical; }
    BurnEstimateRealInfo& GetRealInfo() { return m_real; }
    const LGuid& GetDistributionId() const { return m_project.GetDistributionId(); }
    const LString& GetDiscTitle() const { return m_project.GetProjectTitle(); }
    const LString& GetAppName() const { return m_appName; }
    const LString& GetAppVersion() const { return m_appVersion; }
    // UTC in 100 ns units since 1601 (0 until a walk succeeded).
    uint64_t GetCollectTime() const { return m_collectTime; }

private:
    BurnDiscClipInfoList* stamp(BurnDiscClipInfoSet& set, uint32_t discIndex, BurnDiscClipInfoList& list);

    ILDvdStructManager& m_structure;
    BurnEstimateProgressInfo m_progress;
    BurnEstimateLogicalInfo m_logical;
    BurnEstimateRealInfo m_real;
    BurnDiscClipInfoList m_project;
    BurnDiscClipInfoSet m_estimated;
    BurnDiscThumbnailInfoSet m_thumbnails;
    BurnDiscClipInfoSet m_relocated;
    BurnDiscClipInfoSet m_converted;
    LString m_appName;
    LString m_appVersion;
    uint64_t m_collectTime = 0;
};

// A new random (version 4) identifier for a distribution.
LGuid MakeDistributionId();

} // namespace Velmora
