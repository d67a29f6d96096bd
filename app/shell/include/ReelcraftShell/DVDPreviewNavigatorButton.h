// The disc preview's remote-control pad: a scene button whose mode follows the direction under the
// pointer, and the hook that plays a ripple over its item when the button is released.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "Ux/Ux.h"
#include "Ux/UxControls.h"

#include <array>
#include <cstdint>

namespace Velmora {

// The pad's directions by the pointer's place over its 134 x 134 item.
enum class PadDirection : uint8_t { None = 0, Left = 1, Up = 2, Right = 3, Down = 4, Enter = 5 };

// The direction at (x, y) of the pad, its top-left corner the origin: Enter within radius 31 of the
// centre (66.5, 66.5), the four directions on the ring from radius 40 to 67 in sectors centred on
// the axes, with gaps of 9 pixels along the diagonals; None elsewhere and outside 0 to 133.
RLQSHELL_API PadDirection PadDirectionAt(int x, int y);

class RLQSHELL_API RlqUxDVDPreviewNavigatorButton : public CUxItemButton {
public:
    static constexpr int kPadSize = 134;

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    // Sets the mode of the direction under the cursor ("Left", "Up", "Right", "Down", "Enter" or
    // "Normal") at every move; the button's own handling is not run.
    void OnMouseMove(CPoint point) override;
};

// Replaces the ripple of the item at each release of the left button: a plain item inside the
// hooked item, 150 pixels square about its centre (149 for an odd difference), showing the stage's
// animation "Ripple_RemoCon_<mode>" of the item's mode and fading; none for another mode.
class RLQSHELL_API RlqUxExHookEventRippleTransition : public CUxExHookEventRippleTransition {
public:
    static LPCTSTR GetModuleName() { return u"RlqUxExHookEventRippleTransition"; }
    ~RlqUxExHookEventRippleTransition() override;
    // The ripple item of the last release, or null.
    CUxItemPlain* GetRippleItem() const { return m_ripple; }

protected:
    void OnLButtonUp(CItem* item, CPoint point) override;
    void OnDestroy() override;

private:
    CUxItemPlain* m_ripple = nullptr;
};

// Gives the program's item factory the pad's class.
RLQSHELL_API void RegisterPreviewNavigatorClasses();

} // namespace Velmora
