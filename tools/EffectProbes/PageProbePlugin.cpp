// A menu-theme plug-in built on the framework's base classes and casts, which the encoder's tests load
// through the real loader: a moving box and the menu's title over black.
#include "TransitionFramework/MdCastBitmap.h"
#include "TransitionFramework/MdCastText.h"
#include "TransitionFramework/Transition.h"
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/TransitionKind.h"

#include "Utility/LTextProperty.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

using namespace Velmora;

// Top: 30 frames. Chapter: 30 frames rendered in order. Free: frame 5 cannot be rendered.
// Attack: 300 slow frames (20 ms each).
class ProbePage : public TransitionMenu {
public:
    explicit ProbePage(const GUID& kind) : m_kind(kind) {}
    // The copy takes only the kind, so it builds a scene of its own instead of sharing this page's
    // stage.
    ITransition* Create() override { return new ProbePage(m_kind); }
    const GUID* GetKind() override { return &m_kind; }
    // With the sleep in RenderFrameMode0, a full pass over an Attack page takes at least 300 * 20
    // ms = 6 s.
    int GetLength() override { return Is(TransitionKind::Attack) ? 300 : 30; }
    int GetStillFrame() override { return 1; }
    bool NeedsOrderedRendering() override { return Is(TransitionKind::Chapter); }

    // Sprites name their casts by string, so "box" and "title" must be spelled alike in the
    // AddCast and MdSprite calls.
    void BuildScene() override {
        TransitionMenu::BuildScene();
        MdStage& stage = GetStage();
        stage.AddCast(std::make_unique<MdCastShape>("box", 0x00FFFF));
        auto title = std::make_unique<MdCastText>("title");
        title->SetFontFace(u"DejaVu Sans");
        title->SetWideFontFace(u"DejaVu Sans");
        title->SetFontSize(36);
        // The face and size set above are the defaults for a source without a title style. A style
        // is applied after them so that it can override them.
        if (const LTextProperty* style = GetSource().GetTitleTextProperty()) {
            ApplyTextStyle(*title, *style);
        }
        title->SetText(GetSource().HasMenu() ? GetSource().GetTitleText().Text() : u"Probe");
        stage.AddCast(std::move(title));

        auto box = std::make_unique<MdSprite>(&stage, "box");
        box->SetSize(80, 80);
        // The tween covers the whole page, so Attack's box crosses the same distance in 300 frames
        // that the other kinds cross in 30.
        auto move = std::make_unique<MdTween>(1, GetLength());
        // The end position 560 is the title sprite's width of 640 less the box's 80.
        move->SetValue<MdPoint>("pos", MdPoint{0, 200}, MdPoint{560, 200});
        box->AddTween(std::move(move));
        stage.AddSprite(std::move(box));
        auto text = std::make_unique<MdSprite>(&stage, "title");
        text->SetSize(640, 100);
        text->AddTween(std::make_unique<MdTween>(1, GetLength()));
        stage.AddSprite(std::move(text));
    }

    TImage* RenderFrameMode0(int frame, int width, int height) override {
        // This test precedes the base class's rendering, so frame 5 of a Free page fails without
        // drawing anything, while its other frames go on to the base class.
        if (Is(TransitionKind::Free) && frame == 5) {
            return nullptr;
        }
        if (Is(TransitionKind::Attack)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return TransitionMenu::RenderFrameMode0(frame, width, height);
    }

private:
    bool Is(const GUID& kind) const { return TransitionKind::SameGuid(m_kind, kind); }

    GUID m_kind;
};

ITransition* CreateTop() {
    return new ProbePage(TransitionKind::Top);
}
ITransition* CreateChapter() {
    return new ProbePage(TransitionKind::Chapter);
}
ITransition* CreateFree() {
    return new ProbePage(TransitionKind::Free);
}
ITransition* CreateAttack() {
    return new ProbePage(TransitionKind::Attack);
}

// Each row's kind must be the one its factory passes to ProbePage, since GetKind reports the
// factory's choice and not the row's.
const TransitionClassEntry g_rows[] = {
    {TransitionKind::Top, &CreateTop, 1, 1},
    {TransitionKind::Chapter, &CreateChapter, 1, 1},
    {TransitionKind::Free, &CreateFree, 1, 1},
    {TransitionKind::Attack, &CreateAttack, 1, 1},
};

const TransitionPluginDefinition g_definition = {
    TransitionCategory::MenuTheme,
    "PageProbe",
    {0x00005005, 0x7E57, 0x4B1D, {0x90, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE}},
    nullptr,
    g_rows,
    sizeof g_rows / sizeof g_rows[0],
};

// Objects in one source file are initialised in the order they are defined, so this must stay
// below g_rows and g_definition, which it hands over when the library is loaded.
const TransitionPluginRegistration g_registration(g_definition);

} // namespace
