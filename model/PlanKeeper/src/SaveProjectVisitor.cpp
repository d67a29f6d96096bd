// SaveProjectVisitor: writes the walked structure through the savers.
#include "SaveProjectVisitor.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/ILWriter.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayout/ILGlyphButton.h"
#include "DiscLayout/ILGlyphPicture.h"
#include "DiscLayout/ILGlyphVideo.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "DiscLayout/ILStructTitlerTransitionUnit.h"
#include "DiscLayout/ILStructTransitionUnit.h"

#include <new>

namespace Velmora {

// Turns a walk over the disc structure into nested elements of the project file. A Visit call
// starts a node's element through the saver for its kind, and the Leave call that follows the
// node's children closes it. The savers are all given the same writer, so Visit and Leave must
// come in strict nesting order. Some nodes write nothing, and their Leave has to reach the same
// answer as their Visit, either by testing the node again or by looking at m_openMedia.
// m_buttonDepth tells pictures whether they lie inside a button. The trash variant reuses the same
// walk and adds an attribute to the list elements.
SaveProjectVisitor::SaveProjectVisitor(ILWriter& writer) : m_writer(writer) {
    try {
        m_cutList = std::make_unique<GlyphCutListSaver>(writer);
        m_cut = std::make_unique<GlyphCutSaver>(writer);
        m_stillList = std::make_unique<GlyphStillListSaver>(writer);
        m_still = std::make_unique<GlyphStillSaver>(writer);
        m_slideShow = std::make_unique<GlyphSlideShowSaver>(writer);
        m_video = std::make_unique<GlyphVideoSaver>(writer);
        m_audio = std::make_unique<GlyphAudioSaver>(writer);
        m_dvd = std::make_unique<GlyphDvdSaver>(writer);
        m_menuGroup = std::make_unique<GlyphMenuGroupSaver>(writer);
        m_menu = std::make_unique<GlyphMenuSaver>(writer);
        m_button = std::make_unique<GlyphButtonSaver>(writer);
        m_text = std::make_unique<GlyphTextSaver>(writer);
        m_movieUnit = std::make_unique<GlyphMovieUnitSaver>(writer);
        m_picture = std::make_unique<GlyphPictureSaver>(writer);
        m_transitionUnit = std::make_unique<GlyphTransitionUnitSaver>(writer);
        m_linkInfo = std::make_unique<GlyphLinkInfoSaver>(writer);
        m_titler = std::make_unique<StructTitlerTransitionUnitSaver>(writer);
    } catch (const std::bad_alloc&) {
        // The savers made before the failure are released by their unique_ptr members as the
        // exception leaves the constructor.
        throw OutOfMemoryException("SaveProjectVisitor::SaveProjectVisitor");
    }
}

SaveProjectVisitor::~SaveProjectVisitor() = default;

// Counts groups, not menus: a disc whose one category 3 group has no menus still gets its element,
// though VisitStructMenuGroup then skips the group itself.
bool SaveProjectVisitor::hasMenuGroups(ILStructDvd& dvd) {
    return dvd.GetCategory3GroupCount() > 0 || dvd.GetCategory4GroupCount() > 0;
}

bool SaveProjectVisitor::ownedByButton(ILStructBase& node) {
    return dynamic_cast<ILGlyphButton*>(node.GetParent()) != nullptr;
}

// Must run while the list's start element is the last thing written, because XML attributes cannot
// follow an element's content. Without an XML file writer behind m_writer it does nothing.
void SaveProjectVisitor::markTrash() {
    if (LXmlFileWriter* xml = m_writer.GetXmlFileWriter()) {
        xml->WriteAttributeString(LString(u"is_trash"), LString(u"true"));
    }
}

void SaveProjectVisitor::VisitStructDVD(ILStructDvd* node) {
    if (hasMenuGroups(*node)) {
        m_dvd->Start(*node);
    }
}

void SaveProjectVisitor::LeaveStructDVD(ILStructDvd* node) {
    // The test is made again rather than remembered, so the group counts must not change during
    // the walk; otherwise an element would stay open or one too many would be ended.
    if (hasMenuGroups(*node)) {
        m_dvd->Leave();
    }
}

void SaveProjectVisitor::VisitStructMenuGroup(ILStructMenuGroup* node) {
    // A group with no menus leaves no element. The menu count must stay the same until the group
    // is left, since the Leave call repeats this test.
    if (node->GetMenuCount() > 0) {
        m_menuGroup->Start(*node);
    }
}

void SaveProjectVisitor::LeaveStructMenuGroup(ILStructMenuGroup* node) {
    if (node->GetMenuCount() > 0) {
        m_menuGroup->Leave();
    }
}

void SaveProjectVisitor::VisitStructMenu(ILStructMenu* node) {
    m_menu->Start(*node);
}

void SaveProjectVisitor::LeaveStructMenu(ILStructMenu*) {
    m_menu->Leave();
}

void SaveProjectVisitor::VisitGlyphButton(ILGlyphButton* node) {
    m_button->Start(*node);
    // Raised only after the button's element has started, and lowered before it ends, so the
    // pictures visited in between see a depth above zero.
    ++m_buttonDepth;
}

void SaveProjectVisitor::LeaveGlyphButton(ILGlyphButton*) {
    --m_buttonDepth;
    m_button->Leave();
}

void SaveProjectVisitor::VisitStructLinkInfo(ILStructLinkInfo* node) {
    // Link information is written only when its parent is a button; under any other parent the
    // cast gives null and the node is skipped. The saver receives the navigation type only as zero
    // or non-zero.
    if (auto* button = dynamic_cast<ILGlyphButton*>(node->GetParent())) {
        m_linkInfo->Start(*node, button->GetNaviType() != 0);
    }
}

void SaveProjectVisitor::LeaveStructLinkInfo(ILStructLinkInfo* node) {
    // Same parent test as on entry, so a link that was skipped there ends nothing here.
    if (ownedByButton(*node)) {
        m_linkInfo->Leave();
    }
}

void SaveProjectVisitor::VisitGlyphEffectText(ILGlyphEffectText* node) {
    m_text->Start(*node);
}

void SaveProjectVisitor::LeaveGlyphEffectText(ILGlyphEffectText*) {
    m_text->Leave();
}

void SaveProjectVisitor::VisitGlyphVideo(ILGlyphVideo* node) {
    std::shared_ptr<ILAssetItem> video;
    node->GetVideo(video);
    // An entry is pushed even when the glyph has no video, because leaving pops one entry per
    // glyph whatever was written. Unlike pictures, videos are not held back inside a button.
    m_openMedia.push_back(video != nullptr);
    if (video) {
        m_video->Start(*video, GlyphVideoSaver::NO_STATE);
    }
}

void SaveProjectVisitor::LeaveGlyphVideo(ILGlyphVideo*) {
    leaveMediaGlyph();
}

void SaveProjectVisitor::VisitGlyphPicture(ILGlyphPicture* node) {
    // A button's pictures (its thumbnail and its frame, which knows no parent) are not written.
    std::shared_ptr<ILAssetItem> picture;
    // Inside a button the pointer stays null, so the picture takes the same path as one without an
    // asset: at depth 1, false is pushed and no element starts.
    if (m_buttonDepth == 0) {
        node->GetPicture(picture);
    }
    m_openMedia.push_back(picture != nullptr);
    if (picture) {
        m_picture->Start(*picture);
    }
}

void SaveProjectVisitor::LeaveGlyphPicture(ILGlyphPicture*) {
    leaveMediaGlyph();
}

// Glyphs are left in the reverse order of entry, so the last flag belongs to the glyph being left.
// If a glyph with media encloses one without, the flags are true, false: the inner leave pops
// false and ends nothing, the outer pops true and ends its element. An empty stack counts as
// nothing started.
void SaveProjectVisitor::leaveMediaGlyph() {
    const bool started = !m_openMedia.empty() && m_openMedia.back();
    if (!m_openMedia.empty()) {
        m_openMedia.pop_back();
    }
    if (started) {
        m_picture->Leave();
    }
}

// Audio nodes and audio lists open no element in this walk, so their Leave calls have nothing to
// end.
void SaveProjectVisitor::VisitStructAudio(ILStructAudio*) {}

void SaveProjectVisitor::LeaveStructAudio(ILStructAudio*) {}

void SaveProjectVisitor::VisitStructAudioList(ILStructAudioList*) {}

void SaveProjectVisitor::LeaveStructAudioList(ILStructAudioList*) {}

void SaveProjectVisitor::VisitStructMediaUnit(ILStructMediaUnit* node) {
    m_movieUnit->Start(*node);
}

void SaveProjectVisitor::LeaveStructMediaUnit(ILStructMediaUnit*) {
    m_movieUnit->Leave();
}

void SaveProjectVisitor::VisitStructTransitionUnit(ILStructTransitionUnit* node) {
    // Titler transitions arrive through this same visit, so the runtime type picks the saver.
    if (auto* titler = dynamic_cast<ILStructTitlerTransitionUnit*>(node)) {
        m_titler->Start(*titler);
    } else {
        m_transitionUnit->Start(*node);
    }
}

void SaveProjectVisitor::LeaveStructTransitionUnit(ILStructTransitionUnit*) {
    m_transitionUnit->Leave();
}

void SaveProjectVisitor::VisitStructCut(ILStructCut* node) {
    m_cut->Start(*node);
}

void SaveProjectVisitor::LeaveStructCut(ILStructCut*) {
    m_cut->Leave();
}

void SaveProjectVisitor::VisitStructCutList(ILStructCutList* node) {
    m_cutList->Start(*node);
}

void SaveProjectVisitor::LeaveStructCutList(ILStructCutList*) {
    m_cutList->Leave();
}

void SaveProjectVisitor::VisitStructStill(ILStructStill* node) {
    m_still->Start(*node);
}

void SaveProjectVisitor::LeaveStructStill(ILStructStill*) {
    m_still->Leave();
}

void SaveProjectVisitor::VisitStructStillList(ILStructStillList* node) {
    m_stillList->Start(*node);
}

void SaveProjectVisitor::LeaveStructStillList(ILStructStillList*) {
    m_stillList->Leave();
}

void SaveProjectVisitor::VisitStructSlideShow(ILStructSlideShow* node) {
    m_slideShow->Start(*node);
}

void SaveProjectVisitor::LeaveStructSlideShow(ILStructSlideShow*) {
    m_slideShow->Leave();
}

SaveTrashBinVisitor::SaveTrashBinVisitor(ILWriter& writer) : SaveProjectVisitor(writer) {}

void SaveTrashBinVisitor::VisitStructCutList(ILStructCutList* node) {
    SaveProjectVisitor::VisitStructCutList(node);
    // Comes after the base call, which starts the element that the attribute belongs to, and
    // before the walk goes on to the list's items.
    markTrash();
}

void SaveTrashBinVisitor::VisitStructStillList(ILStructStillList* node) {
    SaveProjectVisitor::VisitStructStillList(node);
    markTrash();
}

} // namespace Velmora
