#include "Pictures.h"

#include "os/ProgramFile.h"
#include "os/Win32Registry.h"

namespace Velmora {

std::u16string PictureFolder() {
    HKEY key = nullptr;
    std::u16string folder;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kReelcraftuiKey, 0, KEY_READ, &key) == 0) {
        char16_t text[261] = {};
        DWORD kind = 0;
        DWORD size = 260 * sizeof(char16_t);
        if (RegQueryValueExW(key, u"PNGFolder", nullptr, &kind, reinterpret_cast<BYTE*>(text), &size) == 0 &&
            kind == Os::REG_SZ) {
            folder = text;
        }
        RegCloseKey(key);
    }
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
    for (const char16_t* set : sets) {
        for (const char16_t* state : {u"", u".Pressed", u".Focused", u".Dormant"}) {
            names.push_back(std::u16string(set) + state + u".png");
        }
    }
    return names;
}

} // namespace Velmora
