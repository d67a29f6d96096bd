// MotionMenuAll: the motion-menu page, a menu of the disc structure exactly as the user laid it out,
// drawn anew at every frame's time and shown as the one sprite of its scene.
#pragma once

#include "TransitionFramework/Transition.h"

namespace Velmora {

class ILCanvas;
class ILDrawGlyphVisitor;

// Video glyphs play and scrolling texts move because every frame draws the menu at that frame's time;
// the drawing visitor lives as long as the page, so each text is rendered once and each movie opened
// once. One thread at a time.
class MotionMenuAll : public TransitionMenu {
public:
    static constexpr int kStillFrame = 1;
    static constexpr const char* kCastName = "canvas";

    MotionMenuAll();
    // A page of `kind` whose length is already known (0: not yet).
    MotionMenuAll(const GUID& kind, int length);
    ~MotionMenuAll() override;

    ITransition* Create() override;
    void BuildScene() override;
    void UpdateFrame(int frame, int width, int height, bool mode1) override;
    const GUID* GetKind() override { return &m_kind; }
    // The menu's duration in frames, taken once a menu is attached and kept; 0 without a menu.
    int GetLength() override;
    int GetStillFrame() override { return kStillFrame; }

    ILCanvas* GetCanvas() const { return m_canvas; }

private:
    void CreateCanvas();

    GUID m_kind{};
    ILCanvas* m_canvas = nullptr;
    ILDrawGlyphVisitor* m_visitor = nullptr;
    int m_length = 0;
};

} // namespace Velmora
