// Transition and TransitionMenu: the base classes of every effect object of a plug-in.
#pragma once

#include "TransitionFramework/MdStage.h"
#include "TransitionFramework/MenuInformation.h"
#include "TransitionInterface/ITransitionMenu.h"

#include <string>

namespace Velmora {

class ILStructLinkInfo;
class ILStructMenu;
class LTextProperty;
class MdCastText;

// An effect over one stage: the scene is built on the first render call (whatever its frame, mode and
// size), then every call lets the effect update its sprites for the frame and the stage draw it. A
// concrete effect supplies Create, BuildScene, UpdateFrame, GetKind and GetLength. One thread at a time.
class Transition : public virtual ITransition {
public:
    Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;
    ~Transition() override;

    // A new object of the concrete class (its factory), or null when memory runs out; it uses no state
    // of this object.
    virtual ITransition* Create() = 0;
    // Lays out the scene; the base sets the stage to 640 x 480.
    virtual void BuildScene();
    // Called before each frame is drawn; mode1 is true for RenderFrameMode1. The base does nothing.
    virtual void UpdateFrame(int frame, int width, int height, bool mode1);

    void Release() override;
    // A new object of the class with this object's frame rate; its scene is built by its own first
    // render call.
    ITransition* Clone() override;
    void SetFrameRate(int numerator, int denominator) override;
    TImage* RenderFrameMode0(int frame, int width, int height) override;
    TImage* RenderFrameMode1(int frame, int width, int height) override;
    TImage* RenderFrameMode2(int frame, int width, int height) override;
    // The stage clears or covers its whole picture at every render.
    bool ExchangePicture(TImage& picture) override;
    int GetLength() override;

    MdStage& GetStage() { return m_stage; }
    bool IsSceneBuilt() const { return m_sceneBuilt; }

private:
    TImage* RenderFrame(int mode, int frame, int width, int height);

    MdStage m_stage;
    bool m_sceneBuilt = false;
};

// A menu page: the menu it shows (source) and, for the ten transition kinds, the menu its link leads to
// (destination), and the helpers every menu theme uses to turn the host's pictures and text styles
// into casts.
class TransitionMenu : public Transition, public ITransitionMenu {
public:
    TransitionMenu();
    ~TransitionMenu() override;

    // Also hands the clone this object's option and menus when the source has a menu.
    ITransition* Clone() override;
    // Stores the link, attaches the source menu with its page number; a PlayChapter page copies the
    // option into the source; a transition kind attaches the link's destination when it is a menu.
    void SetMenus(ILStructMenu* source, ILStructLinkInfo* link) override;
    void SetOption(int option) override { m_option = option; }

    int GetOption() const { return m_option; }
    ILStructLinkInfo* GetLink() const { return m_link; }
    MenuInformation& GetSource() { return m_source; }
    MenuInformation& GetDestination() { return m_destination; }

    // Turns a picture in place by an orientation code: 1 left by 90 degrees, 2 by 180, 3 right by 90;
    // other codes leave it as it is.
    static void RotateImage(TImage* picture, int code);
    // Copies a host text style into a text cast: size, both faces, colour (alpha 0 passed as 1),
    // alignment, edge and, when the style has one, the shadow.
    static void ApplyTextStyle(MdCastText& cast, const LTextProperty& property);
    // A theme's caption: `text`, the host style when there is one, then the theme's font size `size`.
    static void SetStyledText(MdCastText& cast, const LString& text, const LTextProperty* style, int size);
    // The single-byte or the multi-byte face, then ":bold" and ":italic" as the style says.
    static std::u16string BuildFaceSpec(const LTextProperty& property, bool singleByte);
    // The casts of the items of the free menu `menu`, item i numbered n = first + i + 1: "folder_n", the
    // caption of its button 2i (size captionSize), "folder_movie_n", its movie, and "go_chapter_n", the
    // caption of its button 2i + 1 (size linkSize), each caption in its button's style; the first
    // `limit` items only.
    void AddItemCasts(MenuInformation& menu, int first, int captionSize, int linkSize, int limit = 1 << 30);
    // The 1-based position of the menu in its parent menu group; 0 without such a group or when the
    // menu is not in it.
    static int GetPageNumber(ILStructMenu* menu);

private:
    MenuInformation m_source;
    MenuInformation m_destination;
    int m_option = 0;
    ILStructLinkInfo* m_link = nullptr;
};

// True for the ten kinds that lead from one page to another (TopToChapter ... FreeToChapter).
bool IsTransitionKind(const GUID& kind);

} // namespace Velmora
