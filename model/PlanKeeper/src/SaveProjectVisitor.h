// SaveProjectVisitor and SaveTrashBinVisitor: the structure walks that write the project file's lists
// and menus through the savers.
#pragma once

#include "ProjectDataSaver.h"

#include "DiscLayout/ILStructVisitor.h"

#include <vector>

namespace Velmora {

class ILStructBase;
class ILWriter;

// Owns one saver of each kind (OutOfMemoryException "SaveProjectVisitor::SaveProjectVisitor" when
// they cannot be made). The elements it starts on entering a node it ends on leaving it, under the
// same condition, so the document nests as the walk does. Runs on the walking thread.
class SaveProjectVisitor : public ILStructVisitor {
public:
    explicit SaveProjectVisitor(ILWriter& writer);
    ~SaveProjectVisitor() override;
    SaveProjectVisitor(const SaveProjectVisitor&) = delete;
    SaveProjectVisitor& operator=(const SaveProjectVisitor&) = delete;

    void VisitStructDVD(ILStructDvd* node) override;
    void LeaveStructDVD(ILStructDvd* node) override;
    void VisitStructMenuGroup(ILStructMenuGroup* node) override;
    void LeaveStructMenuGroup(ILStructMenuGroup* node) override;
    void VisitStructMenu(ILStructMenu* node) override;
    void LeaveStructMenu(ILStructMenu* node) override;
    void VisitGlyphButton(ILGlyphButton* node) override;
    void LeaveGlyphButton(ILGlyphButton* node) override;
    void VisitStructLinkInfo(ILStructLinkInfo* node) override;
    void LeaveStructLinkInfo(ILStructLinkInfo* node) override;
    void VisitGlyphEffectText(ILGlyphEffectText* node) override;
    void LeaveGlyphEffectText(ILGlyphEffectText* node) override;
    void VisitGlyphVideo(ILGlyphVideo* node) override;
    void LeaveGlyphVideo(ILGlyphVideo* node) override;
    void VisitGlyphPicture(ILGlyphPicture* node) override;
    void LeaveGlyphPicture(ILGlyphPicture* node) override;
    void VisitStructAudio(ILStructAudio* node) override;
    void LeaveStructAudio(ILStructAudio* node) override;
    void VisitStructAudioList(ILStructAudioList* node) override;
    void LeaveStructAudioList(ILStructAudioList* node) override;
    void VisitStructMediaUnit(ILStructMediaUnit* node) override;
    void LeaveStructMediaUnit(ILStructMediaUnit* node) override;
    void VisitStructTransitionUnit(ILStructTransitionUnit* node) override;
    void LeaveStructTransitionUnit(ILStructTransitionUnit* node) override;
    void VisitStructCut(ILStructCut* node) override;
    void LeaveStructCut(ILStructCut* node) override;
    void VisitStructCutList(ILStructCutList* node) override;
    void LeaveStructCutList(ILStructCutList* node) override;
    void VisitStructStill(ILStructStill* node) override;
    void LeaveStructStill(ILStructStill* node) override;
    void VisitStructStillList(ILStructStillList* node) override;
    void LeaveStructStillList(ILStructStillList* node) override;
    void VisitStructSlideShow(ILStructSlideShow* node) override;
    void LeaveStructSlideShow(ILStructSlideShow* node) override;

protected:
    // "is_trash" = "true" on the element just started.
    void markTrash();

private:
    static bool hasMenuGroups(ILStructDvd& dvd);
    static bool ownedByButton(ILStructBase& node);
    // Ends the media element of the glyph being left when its visit started one.
    void leaveMediaGlyph();

    std::unique_ptr<GlyphCutListSaver> m_cutList;
    std::unique_ptr<GlyphCutSaver> m_cut;
    std::unique_ptr<GlyphStillListSaver> m_stillList;
    std::unique_ptr<GlyphStillSaver> m_still;
    std::unique_ptr<GlyphSlideShowSaver> m_slideShow;
    std::unique_ptr<GlyphVideoSaver> m_video;
    std::unique_ptr<GlyphAudioSaver> m_audio;
    std::unique_ptr<GlyphDvdSaver> m_dvd;
    std::unique_ptr<GlyphMenuGroupSaver> m_menuGroup;
    std::unique_ptr<GlyphMenuSaver> m_menu;
    std::unique_ptr<GlyphButtonSaver> m_button;
    std::unique_ptr<GlyphTextSaver> m_text;
    std::unique_ptr<GlyphMovieUnitSaver> m_movieUnit;
    std::unique_ptr<GlyphPictureSaver> m_picture;
    std::unique_ptr<GlyphTransitionUnitSaver> m_transitionUnit;
    std::unique_ptr<GlyphLinkInfoSaver> m_linkInfo;
    std::unique_ptr<StructTitlerTransitionUnitSaver> m_titler;
    ILWriter& m_writer;
    // Whether each media glyph on the way down started an element.
    std::vector<bool> m_openMedia;
    // Buttons entered and not yet left.
    unsigned m_buttonDepth = 0;
};

// The walk of the two trash lists: their elements carry "is_trash" = "true".
class SaveTrashBinVisitor final : public SaveProjectVisitor {
public:
    explicit SaveTrashBinVisitor(ILWriter& writer);
    void VisitStructCutList(ILStructCutList* node) override;
    void VisitStructStillList(ILStructStillList* node) override;
};

} // namespace Velmora
