// Transition and TransitionMenu: scene building, frame rendering, cloning and the menu helpers.
#include "TransitionFramework/Transition.h"

#include "CastDrawing.h"

#include "TransitionFramework/MdCastMovie.h"
#include "TransitionFramework/MdCastText.h"
#include "TransitionInterface/TransitionKind.h"

#include "DiscLayout/ILStructLinkInfo.h"
#include "DiscLayout/ILStructMenu.h"
#include "DiscLayout/ILStructMenuGroup.h"
#include "Utility/LTextProperty.h"

#include <algorithm>
#include <new>

namespace Velmora {

namespace {

// Renders transition frames from a stage whose scene is built once, at the first frame; after that
// each frame only sets the mode, updates the scene and renders. The three mode functions all go
// through RenderFrame. TransitionMenu adds the source menu and, for the kinds IsTransitionKind
// accepts, the destination menu reached through a link. Its helpers turn menu items and text
// properties into named casts on the stage. A clone takes over the settings but not the built
// scene.
constexpr int kStageWidth = 640;
constexpr int kStageHeight = 480;

} // namespace

bool IsTransitionKind(const GUID& kind) {
    using namespace TransitionKind;
    // PlayChapter is not among these, so SetMenus looks up no destination menu for it.
    static const GUID* const kinds[] = {&TopToChapter, &NextChapter,  &PreviousChapter, &ChapterToTop,
                                        &TopToFree,    &FreeToTop,    &NextFree,        &PreviousFree,
                                        &ChapterToFree, &FreeToChapter};
    for (const GUID* candidate : kinds) {
        if (SameGuid(*candidate, kind)) {
            return true;
        }
    }
    return false;
}

Transition::Transition() = default;
Transition::~Transition() = default;

// The base scene is an empty stage with a size; RenderFrame has cleared the casts just before this
// call.
void Transition::BuildScene() {
    m_stage.SetSize(kStageWidth, kStageHeight);
}

void Transition::UpdateFrame(int, int, int, bool) {}

void Transition::Release() {
    // The object must have been made with new, and nothing may use it after this call.
    delete this;
}

// Only the frame rate is carried over; the copy builds its own scene at its first frame. Null when
// Create gives none.
ITransition* Transition::Clone() {
    ITransition* copy = Create();
    if (copy != nullptr) {
        copy->SetFrameRate(m_stage.GetFrameRateNumerator(), m_stage.GetFrameRateDenominator());
    }
    return copy;
}

void Transition::SetFrameRate(int numerator, int denominator) {
    m_stage.SetFrameRate(numerator, denominator);
}

// The scene is built here rather than in the constructor, so whatever BuildScene reads must be set
// before the first frame; setting it later does not rebuild the scene.
TImage* Transition::RenderFrame(int mode, int frame, int width, int height) {
    if (!m_sceneBuilt) {
        // Set before building, so the scene is built at most once, even if BuildScene throws.
        m_sceneBuilt = true;
        m_stage.ClearCasts();
        BuildScene();
    }
    m_stage.SetRenderMode(mode);
    // Must come before Render, so that the frame drawn shows this frame's changes. The last
    // argument is true in mode 1 alone.
    UpdateFrame(frame, width, height, mode == 1);
    m_stage.Render(frame, width, height);
    return m_stage.GetPicture();
}

bool Transition::ExchangePicture(TImage& picture) {
    return m_stage.ExchangePicture(picture);
}

TImage* Transition::RenderFrameMode0(int frame, int width, int height) {
    return RenderFrame(0, frame, width, height);
}

TImage* Transition::RenderFrameMode1(int frame, int width, int height) {
    return RenderFrame(1, frame, width, height);
}

TImage* Transition::RenderFrameMode2(int frame, int width, int height) {
    return RenderFrame(2, frame, width, height);
}

int Transition::GetLength() {
    return 0;
}

TransitionMenu::TransitionMenu() = default;
TransitionMenu::~TransitionMenu() = default;

// Extends the base copy with the option and the menus. The menu and link pointers are handed on as
// they are, so both transitions refer to the same structures.
ITransition* TransitionMenu::Clone() {
    ITransition* copy = Transition::Clone();
    if (copy == nullptr || !m_source.HasMenu()) {
        return copy;
    }
    if (auto* menuPage = dynamic_cast<ITransitionMenu*>(copy)) {
        // The option goes first because SetMenus may pass it on to the source menu.
        menuPage->SetOption(m_option);
        menuPage->SetMenus(m_source.GetMenu(), m_link);
    }
    return copy;
}

// Stores the source menu with its page number, then lets the kind decide the rest: PlayChapter
// takes the option, a kind from IsTransitionKind takes the destination. With no kind only the
// source and the link are set.
void TransitionMenu::SetMenus(ILStructMenu* source, ILStructLinkInfo* link) {
    m_link = link;
    m_source.SetMenu(source);
    m_source.SetPageNumber(GetPageNumber(source));
    const GUID* kind = GetKind();
    if (kind == nullptr) {
        return;
    }
    if (TransitionKind::SameGuid(*kind, TransitionKind::PlayChapter)) {
        m_source.SetOption(m_option);
    }
    if (IsTransitionKind(*kind) && link != nullptr) {
        // A link may lead to something other than a menu; the cast then gives null and no
        // destination is set.
        if (auto* destination = dynamic_cast<ILStructMenu*>(link->GetLinkedStruct())) {
            m_destination.SetMenu(destination);
            m_destination.SetPageNumber(GetPageNumber(destination));
        }
    }
}

void TransitionMenu::RotateImage(TImage* picture, int code) {
    TurnByOrientation(picture, code);
}

// Appends style suffixes to the face name, bold before italic: a bold italic "Serif" becomes
// "Serif:bold:italic".
std::u16string TransitionMenu::BuildFaceSpec(const LTextProperty& property, bool singleByte) {
    std::u16string spec =
        (singleByte ? property.GetSingleByteFontFace() : property.GetMultiByteFontFace()).Text();
    if (property.IsBold()) {
        spec += u":bold";
    }
    if (property.IsItalic()) {
        spec += u":italic";
    }
    return spec;
}

void TransitionMenu::SetStyledText(MdCastText& cast, const LString& text, const LTextProperty* style, int size) {
    cast.SetText(text.Text());
    if (style != nullptr) {
        ApplyTextStyle(cast, *style);
    }
    // Set last, because ApplyTextStyle sets the property's own font size and would otherwise
    // override `size`.
    cast.SetFontSize(size);
}

// Adds three casts per item: caption, movie and link text. `first` shifts only the numbers in the
// names, while items are read from 0: with first = 6, item 0 becomes "folder_7", "folder_movie_7"
// and "go_chapter_7". At most `limit` items are added.
void TransitionMenu::AddItemCasts(MenuInformation& menu, int first, int captionSize, int linkSize, int limit) {
    const int count = std::min(menu.GetItemCount(), limit);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(first + i + 1);
        auto caption = std::make_unique<MdCastText>("folder_" + n);
        SetStyledText(*caption, menu.GetItemText(i), menu.GetItemTextProperty(i), captionSize);
        GetStage().AddCast(std::move(caption));
        auto movie = std::make_unique<MdCastMovie>("folder_movie_" + n);
        movie->SetMediaList(menu.GetItemMediaList(i));
        GetStage().AddCast(std::move(movie));
        auto link = std::make_unique<MdCastText>("go_chapter_" + n);
        SetStyledText(*link, menu.GetItemLinkText(i), menu.GetItemLinkTextProperty(i), linkSize);
        GetStage().AddCast(std::move(link));
    }
}

// Copies a text property onto a cast, with separate faces for single-byte and multi-byte text.
void TransitionMenu::ApplyTextStyle(MdCastText& cast, const LTextProperty& property) {
    cast.SetFontSize(static_cast<int>(property.GetFontSize()));
    cast.SetFontFace(BuildFaceSpec(property, true));
    cast.SetWideFontFace(BuildFaceSpec(property, false));
    unsigned alpha = property.GetFontColorAlpha() & 0xFF;
    // Text alpha is kept at 1 or more: colour 0x123456 with alpha 0 is passed as 0x01123456. The
    // edge colour below keeps an alpha of 0.
    if (alpha == 0) {
        alpha = 1;
    }
    cast.SetColor((property.GetFontColor() & 0xFFFFFF) | (alpha << 24));
    // One bit per side: 1 left, 2 right, 4 top, 8 bottom. Left and bottom give 9; any other
    // alignment sets no bit for its axis.
    int flags = 0;
    switch (property.GetHorizontalAlignment()) {
    case LTextProperty::HA_LEFT:
        flags |= 1;
        break;
    case LTextProperty::HA_RIGHT:
        flags |= 2;
        break;
    default:
        break;
    }
    switch (property.GetVerticalAlignment()) {
    case LTextProperty::VA_TOP:
        flags |= 4;
        break;
    case LTextProperty::VA_BOTTOM:
        flags |= 8;
        break;
    default:
        break;
    }
    cast.SetAlignment(flags);
    cast.SetEdge(static_cast<int>(property.GetEdgeWidth()),
                 (property.GetEdgeColor() & 0xFFFFFF) | ((property.GetEdgeColorAlpha() & 0xFF) << 24));
    // Without a shade the cast's shadow setting is not touched.
    if (property.IsShade()) {
        cast.SetShadow(true, property.GetShadeColor(), static_cast<int>(property.GetShadeXOffset()),
                       static_cast<int>(property.GetShadeYOffset()), static_cast<int>(property.GetShadeBlur()));
    }
}

// Pages count from 1: the group's third menu, at index 2, gives 3. The result is 0 for a null
// menu, a parent that is no menu group, or a menu the group does not list.
int TransitionMenu::GetPageNumber(ILStructMenu* menu) {
    if (menu == nullptr) {
        return 0;
    }
    auto* group = dynamic_cast<ILStructMenuGroup*>(menu->GetParent());
    if (group == nullptr) {
        return 0;
    }
    const unsigned count = group->GetMenuCount();
    for (unsigned i = 0; i < count; ++i) {
        if (group->GetStructMenu(i) == menu) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

} // namespace Velmora
