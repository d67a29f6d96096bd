/*
 * Finds the picture folder, loads and caches its PNG files, and draws them and text onto a device
 * context. PictureCache fixes the folder when it is constructed, so a later change of the setting
 * does not reach an existing cache. Draw and Size both go through Find, which loads a picture at
 * its first request and keeps the result.
 */
#include "Pictures.h"

#include "TBaseU/TImagePNG.h"
#include "UiRuntime/Gdi.h"
#include "UiRuntime/Text.h"
#include "os/ProgramFile.h"

#include <algorithm>
#include "os/Win32Registry.h"

namespace Velmora {

HFONT MakeFont(int charHeight) {
    LOGFONTW font{};
    // A negative height asks for character height rather than cell height. The minimum of 1
    // matters because 0 would select a default size.
    font.lfHeight = -std::max(charHeight, 1);
    font.lfWeight = 400;
    font.lfQuality = 5; // ClearType
    const std::u16string face = u"trebuchet MS";
    // The zeroed structure supplies the terminator after the copied name.
    std::copy(face.begin(), face.end(), font.lfFaceName);
    return CreateFontIndirectW(&font);
}

void DrawSizedText(HDC dc, const std::u16string& text, RECT box, int charHeight, COLORREF colour, UINT format) {
    const HFONT handle = MakeFont(charHeight);
    const HGDIOBJ old = SelectObject(dc, HGDIOBJ(handle));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, format | DT_NOPREFIX);
    // The old font goes back first, because a font must not be deleted while it is selected.
    SelectObject(dc, old);
    DeleteObject(HGDIOBJ(handle));
}


std::u16string PictureFolder() {
    HKEY key = nullptr;
    std::u16string folder;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kReelcraftuiKey, 0, KEY_READ, &key) == 0) {
        char16_t text[261] = {};
        DWORD kind = 0;
        // The size is in bytes and leaves out the last of the 261 characters, so the text stays
        // terminated even if the stored value is not.
        DWORD size = 260 * sizeof(char16_t);
        if (RegQueryValueExW(key, u"PNGFolder", nullptr, &kind, reinterpret_cast<BYTE*>(text), &size) == 0 &&
            kind == Os::REG_SZ) {
            folder = text;
        }
        RegCloseKey(key);
    }
    // A missing key, a value of another type and an empty value all end here, which also makes
    // back() below valid.
    if (folder.empty()) {
        return Os::LibraryPrefix(reinterpret_cast<const void*>(&PictureFolder)) + u"/share/velmora/reelcraftui/PNG/";
    }
    if (folder.back() != u'\\' && folder.back() != u'/') {
        folder += u'/';
    }
    return folder;
}

std::vector<std::u16string> ControlPictureNames() {
    std::vector<std::u16string> names{u"Common.Background.png", u"MessageBox.png", u"StaticBackground.png"};
    const char16_t* const sets[] = {u"Common.Button",     u"RadioOff.Button",   u"RadioOn.Button",
                                    u"RadioOff2.Button",  u"RadioOn2.Button",   u"Common.ListButton",
                                    u"Common.ListButtonChecked", u"ArrowUp",    u"ArrowDown"};
    // Nine sets in four states plus the three single pictures make 39 names, such as
    // "Common.Button.Pressed.png".
    for (const char16_t* set : sets) {
        for (const char16_t* state : {u"", u".Pressed", u".Focused", u".Dormant"}) {
            names.push_back(std::u16string(set) + state + u".png");
        }
    }
    return names;
}

PictureCache::PictureCache() : folder(PictureFolder()) {}
PictureCache::~PictureCache() = default;

// The cache keeps ownership of the returned picture. A failed load is stored as null, so a missing
// file is tried only once.
TImagePNG* PictureCache::Find(const std::u16string& name) {
    auto found = pictures.find(name);
    if (found == pictures.end()) {
        auto picture = std::make_unique<TImagePNG>();
        if (picture->Open((folder + name).c_str(), 1) < 0 || picture->GetImage(0) < 0) {
            picture.reset();
        } else if (picture->GetBitCount() == 32) {
            // Blending takes premultiplied colours.
            for (int row = 0; row < picture->GetHeight(); ++row) {
                uint8_t* pixel = picture->GetLine(row);
                for (int column = 0; column < picture->GetWidth(); ++column, pixel += 4) {
                    for (int channel = 0; channel < 3; ++channel) {
                        // Done once at loading, since repeating it would darken the picture: a
                        // channel of 200 at alpha 128 becomes 100.
                        pixel[channel] = static_cast<uint8_t>(pixel[channel] * pixel[3] / 255);
                    }
                }
            }
        }
        found = pictures.emplace(name, std::move(picture)).first;
    }
    return found->second.get();
}

bool PictureCache::Size(const std::u16string& name, int& width, int& height) {
    TImagePNG* picture = Find(name);
    if (!picture) {
        return false;
    }
    width = picture->GetWidth();
    height = picture->GetHeight();
    return true;
}

bool PictureCache::Draw(HDC dc, const std::u16string& name, int x, int y, int width, int height) {
    TImagePNG* picture = Find(name);
    if (!picture) {
        return false;
    }
    // Without an alpha channel there is nothing to blend, so the pixels are copied.
    if (picture->GetBitCount() != 32) {
        return picture->Stretch(dc, x, y, width, height, SRCCOPY);
    }
    // A constant alpha of 255 leaves the transparency to the pixels' own alpha.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    return AlphaBlend(dc, x, y, width, height, picture->GetDC(), 0, 0, picture->GetWidth(), picture->GetHeight(),
                      blend);
}

} // namespace Velmora
