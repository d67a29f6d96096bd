// QuietVisitor: a visitor face with every structure operation doing nothing, for the visitors here
// that look at a few node kinds only.
#pragma once

namespace Velmora {

// Only pointers to these types appear below, so forward declarations are enough and the layout
// headers stay out of this one.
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

// Face is the visitor interface to fill in. It must declare every operation below as virtual with
// the same signature, since override turns a mismatch into a compile error. A pure virtual that
// Face has beyond these stays pure, and the derived visitor must then implement it itself.
template <class Face>
class QuietVisitor : public Face {
public:
    // A derived visitor replaces just the operations it needs, and Visit and Leave can be replaced
    // separately. It should mark its own versions override as well: with a misspelt name or
    // another parameter type the empty body here would still be the one called, without any error.
    // Note the capitals in StructDVD, which differ from the type name ILStructDvd.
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

} // namespace Velmora
