// StructVisitorBase: a structure visitor whose every operation does nothing, the base of walks that
// look at a few node kinds only.
#pragma once

#include "DiscLayout/ILStructVisitor.h"

namespace Velmora {

// A walk derives from it and overrides the operations it needs. `Face` is ILStructVisitor or an
// interface derived from it that adds operations of its own.
template <class Face>
class StructVisitorBaseOf : public Face {
public:
    void VisitStructDVD(ILStructDvd*) override {}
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
    void VisitStructMediaUnit(ILStructMediaUnit*) override {}
    void LeaveStructMediaUnit(ILStructMediaUnit*) override {}
    void VisitStructTransitionUnit(ILStructTransitionUnit*) override {}
    void LeaveStructTransitionUnit(ILStructTransitionUnit*) override {}
    void VisitStructCut(ILStructCut*) override {}
    void LeaveStructCut(ILStructCut*) override {}
    void VisitStructCutList(ILStructCutList*) override {}
    void LeaveStructCutList(ILStructCutList*) override {}
    void VisitStructStill(ILStructStill*) override {}
    void LeaveStructStill(ILStructStill*) override {}
    void VisitStructStillList(ILStructStillList*) override {}
    void LeaveStructStillList(ILStructStillList*) override {}
    void VisitStructSlideShow(ILStructSlideShow*) override {}
    void LeaveStructSlideShow(ILStructSlideShow*) override {}
};

using StructVisitorBase = StructVisitorBaseOf<ILStructVisitor>;

} // namespace Velmora
