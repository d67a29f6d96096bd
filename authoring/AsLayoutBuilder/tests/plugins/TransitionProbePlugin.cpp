// A small menu plug-in for the transition conversion tests: plain coloured frames.
// Top: 66 frames. Chapter: 6 frames. Free: frame 2 cannot be rendered. Attack: 400 slow frames, each
// reading the picture of the page's background movie at its frame, as a theme's page reads it.
#include "TransitionFramework/Transition.h"
#include "TransitionFramework/TransitionPlugin.h"
#include "TransitionInterface/TransitionKind.h"

#include "AssetItemInterface/ILAssetItem.h"
#include "CoreKit/LString.h"
#include "FormatShifter/LImageGeneratorWrapper.h"
#include "TBaseU/TImage.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using namespace Velmora;

// Registers a menu theme whose four effects share one class and differ only in the kind they were
// built with. The framework reaches them through g_registration, which takes g_definition and its
// table of creators; each creator builds a ProbeMotion, and the kind then decides its length,
// whether a frame fails and whether rendering is slow. Each object keeps its own frame picture and
// its own lazily opened movie.
class ProbeMotion : public TransitionMenu {
public:
    explicit ProbeMotion(const GUID& kind) : m_kind(kind) {}
    // A copy takes over the kind alone; it starts with an empty frame and opens the background
    // movie again for itself.
    ITransition* Create() override { return new ProbeMotion(m_kind); }
    const GUID* GetKind() override { return &m_kind; }
    int GetLength() override {
        if (Is(TransitionKind::Top)) {
            return 66;
        }
        // Chapter and Free share the 6, so the failing frame 2 of Free lies inside its length.
        return Is(TransitionKind::Attack) ? 400 : 6;
    }
    // Frame 1 lies within the shortest length of 6 and is not the frame that Free refuses.
    int GetStillFrame() override { return 1; }

    TImage* RenderFrameMode0(int frame, int width, int height) override {
        if (Is(TransitionKind::Free) && frame == 2) {
            return nullptr;
        }
        if (Is(TransitionKind::Attack)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ReadBackground(frame);
        }
        // The frame stays the effect's, as the framework's pages keep theirs.
        m_frame.Create(width, height, TPixelFormatRGB24);
        // The mask keeps the value in a byte: frame 12 gives 240, frame 13 gives 260 and so 4.
        // Neighbouring frames therefore always differ by shade. All channels get the same byte.
        std::memset(m_frame.GetBits(), (frame * 20) & 0xFF, m_frame.GetSize());
        return &m_frame;
    }

private:
    bool Is(const GUID& kind) const { return TransitionKind::SameGuid(m_kind, kind); }

    void ReadBackground(int frame) {
        // Opened on the first frame that finds a menu and kept for the later ones. A failed open
        // empties m_movie again, so the next frame makes a new attempt.
        if (!m_movie && GetSource().HasMenu()) {
            const AssetItemListEx background = GetSource().GetBackgroundList();
            if (!background.IsEmpty() && background[0].item) {
                const LString path = background[0].item->GetPathName();
                m_movie.reset(LImageGeneratorWrapper::CreateMenuInstance(path.GetString()));
                if (m_movie && m_movie->Open(path.GetString(), 1, -1, 0) < 0) {
                    m_movie.reset();
                }
            }
        }
        if (m_movie) {
            // Whole-number division drops the fraction: frame 1 asks for 33, frame 30 for 1001.
            m_movie->GetImage(static_cast<uint32_t>(frame * 1001 / 30));
        }
    }

    GUID m_kind;
    TImage m_frame;
    std::unique_ptr<TImage> m_movie;
};

ITransition* CreateTop() {
    return new ProbeMotion(TransitionKind::Top);
}
ITransition* CreateChapter() {
    return new ProbeMotion(TransitionKind::Chapter);
}
ITransition* CreateFree() {
    return new ProbeMotion(TransitionKind::Free);
}
ITransition* CreateAttack() {
    return new ProbeMotion(TransitionKind::Attack);
}

const TransitionClassEntry g_rows[] = {
    {TransitionKind::Top, &CreateTop, 1, 1},
    {TransitionKind::Chapter, &CreateChapter, 1, 1},
    {TransitionKind::Free, &CreateFree, 1, 1},
    {TransitionKind::Attack, &CreateAttack, 1, 1},
};

const TransitionPluginDefinition g_definition = {
    TransitionCategory::MenuTheme,
    "TransitionProbe",
    {0x00007007, 0x7E57, 0x4C2E, {0x91, 0x13, 0x35, 0x57, 0x79, 0x9B, 0xBD, 0xDF}},
    nullptr,
    g_rows,
    sizeof g_rows / sizeof g_rows[0],
};

// Must stay below g_rows and g_definition: objects of one source file are initialised in the order
// they are declared, and this constructor is handed the definition.
const TransitionPluginRegistration g_registration(g_definition);

} // namespace
