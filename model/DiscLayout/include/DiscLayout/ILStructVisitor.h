// ILStructVisitor: the visitor over the nodes of the DVD structure, an enter and a leave per node kind.
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"

namespace Velmora {

class ILStructDvd;
class ILStructMenuGroup;
class ILStructMenu;
class ILGlyphButton;
class ILStructLinkInfo;
class ILGlyphEffectText;
class ILGlyphVideo;
class ILGlyphPicture;
class ILStructAudio;
class ILStructAudioList;
class ILStructMediaUnit;
class ILStructTransitionUnit;
class ILStructCut;
class ILStructCutList;
class ILStructStill;
class ILStructStillList;
class ILStructSlideShow;

// A node's Accept calls its enter operation, lets each owned child accept the visitor in the child
// order of its kind, then calls its leave operation with the same node; so the calls a visitor sees
// are properly nested. Container kinds without an operation pair only pass the visitor on. A walk
// cannot be stopped but by an exception from an operation, which leaves every Accept on the way up.
// A walk of the disc root, of a cut list or of a still list holds that part's process-wide lock for
// its whole run, so a visitor runs on the walking thread and must not call a locked edit of the part
// it walks. The node pointers are lent for the call.
class DISCLAYOUT_API ILStructVisitor {
public:
    virtual void VisitStructDVD(ILStructDvd* node) = 0;
    virtual void LeaveStructDVD(ILStructDvd* node) = 0;
    virtual void VisitStructMenuGroup(ILStructMenuGroup* node) = 0;
    virtual void LeaveStructMenuGroup(ILStructMenuGroup* node) = 0;
    virtual void VisitStructMenu(ILStructMenu* node) = 0;
    virtual void LeaveStructMenu(ILStructMenu* node) = 0;
    virtual void VisitGlyphButton(ILGlyphButton* node) = 0;
    virtual void LeaveGlyphButton(ILGlyphButton* node) = 0;
    virtual void VisitStructLinkInfo(ILStructLinkInfo* node) = 0;
    virtual void LeaveStructLinkInfo(ILStructLinkInfo* node) = 0;
    virtual void VisitGlyphEffectText(ILGlyphEffectText* node) = 0;
    virtual void LeaveGlyphEffectText(ILGlyphEffectText* node) = 0;
    virtual void VisitGlyphVideo(ILGlyphVideo* node) = 0;
    virtual void LeaveGlyphVideo(ILGlyphVideo* node) = 0;
    virtual void VisitGlyphPicture(ILGlyphPicture* node) = 0;
    virtual void LeaveGlyphPicture(ILGlyphPicture* node) = 0;
    virtual void VisitStructAudio(ILStructAudio* node) = 0;
    virtual void LeaveStructAudio(ILStructAudio* node) = 0;
    virtual void VisitStructAudioList(ILStructAudioList* node) = 0;
    virtual void LeaveStructAudioList(ILStructAudioList* node) = 0;
    virtual void VisitStructMediaUnit(ILStructMediaUnit* node) = 0;
    virtual void LeaveStructMediaUnit(ILStructMediaUnit* node) = 0;
    // For plain, titler, still and shake transition units alike; ask the node for the kind.
    virtual void VisitStructTransitionUnit(ILStructTransitionUnit* node) = 0;
    virtual void LeaveStructTransitionUnit(ILStructTransitionUnit* node) = 0;
    virtual void VisitStructCut(ILStructCut* node) = 0;
    virtual void LeaveStructCut(ILStructCut* node) = 0;
    virtual void VisitStructCutList(ILStructCutList* node) = 0;
    virtual void LeaveStructCutList(ILStructCutList* node) = 0;
    virtual void VisitStructStill(ILStructStill* node) = 0;
    virtual void LeaveStructStill(ILStructStill* node) = 0;
    virtual void VisitStructStillList(ILStructStillList* node) = 0;
    virtual void LeaveStructStillList(ILStructStillList* node) = 0;
    virtual void VisitStructSlideShow(ILStructSlideShow* node) = 0;
    virtual void LeaveStructSlideShow(ILStructSlideShow* node) = 0;
    virtual ~ILStructVisitor();
};

} // namespace Velmora
