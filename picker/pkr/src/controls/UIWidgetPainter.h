// Draws the small parts of the picker's own controls in the scheme's widget colours: backgrounds,
// raised faces and arrow buttons of the drawn scroll bars and buttons, a 3-D control border in
// system colours and text drawn through an off-screen bitmap.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

namespace Velmora {

class UIWidgetPainter {
public:
    enum Direction { Up = 1, Down = 2, Left = 4, Right = 8 };

    explicit UIWidgetPainter(int palette = 0);
    virtual ~UIWidgetPainter();

    void DrawBackground(HDC dc, const RECT& rect, bool disabled);
    // Answers the arrow's size; 0 or less when the button is too small for one (nothing drawn).
    int DrawArrowButton(HDC dc, const RECT& rect, int direction, bool disabled, bool pressed, bool hot);
    void DrawFace(HDC dc, const RECT& rect, bool disabled, bool pressed, bool hot);
    // The border of the control `window` (its modal-frame and static-edge extended styles shape it;
    // none without a window).
    void DrawBorder(HDC dc, const RECT& rect, bool flat, HWND window = nullptr);
    // Answers the height DrawText reports.
    int DrawTextBuffered(HDC dc, const RECT& rect, const char16_t* text, UINT format, bool clear);

private:
    enum Colour {
        Face,
        Edge1,
        Edge2,
        Edge3,
        Arrow,
        Background,
        DisabledFace,
        DisabledEdge1,
        DisabledEdge2,
        DisabledEdge3,
        DisabledArrow,
        DisabledBackground,
        MouseDown,
        MouseOver,
        ColourCount
    };
    void LoadColours();

    int m_palette;
    bool m_loaded = false;
    COLORREF m_colours[ColourCount] = {};
};

} // namespace Velmora
