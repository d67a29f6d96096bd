// Page one of pkr_controls_tour: the widget painter's arrows, faces and backgrounds in every state
// (normal, hot, pressed, disabled), two small arrow buttons, a long thumb, a large arrow and the two
// borders, on a 400 x 160 area painted through the memory context. pkr_tests compares it with the
// committed picture.
#pragma once

#include "controls/PKRMemDC.h"
#include "controls/UIWidgetPainter.h"

namespace Velmora {

constexpr int kPkrControlsPartsWidth = 400;
constexpr int kPkrControlsPartsHeight = 160;

inline void PaintPkrControlsParts(HDC dc) {
    PKRMemDC memory(dc);
    RECT all{0, 0, kPkrControlsPartsWidth, kPkrControlsPartsHeight};
    memory.FillSolidRect(&all, RGB(255, 255, 255));
    UIWidgetPainter painter(0);
    const int directions[] = {UIWidgetPainter::Up, UIWidgetPainter::Down, UIWidgetPainter::Left,
                              UIWidgetPainter::Right};
    struct State {
        bool disabled, pressed, hot;
    };
    const State states[] = {
        {false, false, false}, {false, false, true}, {false, true, false}, {true, false, false}};
    for (int s = 0; s < 4; ++s) {
        const int top = 8 + s * 36;
        for (int d = 0; d < 4; ++d) {
            const int left = 8 + d * 24;
            painter.DrawArrowButton(memory, {left, top, left + 18, top + 18}, directions[d],
                                    states[s].disabled, states[s].pressed, states[s].hot);
        }
        painter.DrawFace(memory, {112, top, 172, top + 18}, states[s].disabled, states[s].pressed,
                         states[s].hot);
        painter.DrawBackground(memory, {180, top, 240, top + 18}, states[s].disabled);
    }
    // Small buttons: 8 x 8 draws an arrow of 2, 7 x 7 none.
    painter.DrawArrowButton(memory, {250, 8, 258, 16}, UIWidgetPainter::Up, false, false, false);
    painter.DrawArrowButton(memory, {266, 8, 273, 15}, UIWidgetPainter::Up, false, false, false);
    // A larger thumb and arrows.
    painter.DrawFace(memory, {250, 30, 266, 130}, false, false, false);
    painter.DrawArrowButton(memory, {274, 30, 306, 62}, UIWidgetPainter::Right, false, false, false);
    painter.DrawBorder(memory, {320, 30, 390, 80}, false);
    painter.DrawBorder(memory, {320, 90, 390, 140}, true);
}

} // namespace Velmora
