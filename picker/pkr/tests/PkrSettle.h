// Waiting in the picker's window tests: pumping the UI thread, the session's clock moving, until a
// condition holds; and the condition that every cell of a list has glided to its place.
#pragma once

#include "controls/UIListCell.h"
#include "controls/UIListViewCtrl.h"

#include "UiDriver/TestDriver.h"
#include "UiRuntime/Rect.h"

#include <chrono>
#include <functional>
#include <thread>

namespace Velmora {

// Pumps (the clock moving 33 ms a round) until `done`; false after ten seconds.
inline bool PkrSettle(UiTestSession& session, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        UiTestSession::Pump();
        session.Advance(33);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Every cell of the list is at its target.
inline bool PkrCellsPlaced(UIListViewWnd* list) {
    for (UIListCell* cell : list->GetCells()) {
        const RECT now = cell->GetCellRect();
        const RECT target = cell->GetTargetRect();
        if (!EqualRect(&now, &target)) {
            return false;
        }
    }
    return true;
}

} // namespace Velmora
