// Where the control's pictures come from: the machine's "PNGFolder" setting, or the pictures that
// ship with the control; and the names of the pictures its buttons, fields and box draw.
#pragma once

#include "UiRuntime/Handles.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TImagePNG;

namespace Velmora {

inline constexpr char16_t kReelcraftuiKey[] = u"SOFTWARE\\Kovo Corporation\\Reelcraft 2\\2.4\\ReelcraftUI";

// The local machine's "PNGFolder" (up to 260 characters) with a separator at its end; without one the
// shipped folder <prefix>/share/velmora/reelcraftui/PNG/.
std::u16string PictureFolder();

// The control's own pictures: background, message box, value field, and the four states (normal,
// ".Pressed", ".Focused", ".Dormant") of each button, radio, list row and arrow set.
std::vector<std::u16string> ControlPictureNames();

// The controls' font, "trebuchet MS" at that character height with ClearType quality.
HFONT MakeFont(int charHeight);
// Draws `text` in `box` at a character height in `colour`, transparent, without prefix processing.
void DrawSizedText(HDC dc, const std::u16string& text, RECT box, int charHeight, COLORREF colour, UINT format);

// The pictures of the picture folder, each loaded on first use (32-bit ones premultiplied).
class PictureCache {
public:
    PictureCache();
    ~PictureCache();
    // That picture stretched over (x, y, width, height) of `dc`, alpha-blended; false when missing.
    bool Draw(HDC dc, const std::u16string& name, int x, int y, int width, int height);
    // The picture's own size; false when missing.
    bool Size(const std::u16string& name, int& width, int& height);

private:
    TImagePNG* Find(const std::u16string& name);
    std::u16string folder;
    std::map<std::u16string, std::unique_ptr<TImagePNG>> pictures;
};

} // namespace Velmora
