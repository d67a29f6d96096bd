// The US keyboard layout: scan codes of the virtual keys and the characters they give.
#include "UiRuntime/Input.h"

#include "KeyboardLayout.h"

#include <array>

namespace Velmora {

namespace {

struct KeyEntry {
    UINT key;
    WORD scan;
    bool extended;
    char16_t plain;
    char16_t shifted;
};

// Set 1 scan codes; extended keys carry the E0 prefix.
constexpr KeyEntry kKeys[] = {
    {VK_ESCAPE, 0x01, false, 0x1B, 0x1B},
    {'1', 0x02, false, u'1', u'!'},
    {'2', 0x03, false, u'2', u'@'},
    {'3', 0x04, false, u'3', u'#'},
    {'4', 0x05, false, u'4', u'$'},
    {'5', 0x06, false, u'5', u'%'},
    {'6', 0x07, false, u'6', u'^'},
    {'7', 0x08, false, u'7', u'&'},
    {'8', 0x09, false, u'8', u'*'},
    {'9', 0x0A, false, u'9', u'('},
    {'0', 0x0B, false, u'0', u')'},
    {VK_OEM_MINUS, 0x0C, false, u'-', u'_'},
    {VK_OEM_PLUS, 0x0D, false, u'=', u'+'},
    {VK_BACK, 0x0E, false, 0x08, 0x08},
    {VK_TAB, 0x0F, false, u'\t', u'\t'},
    {'Q', 0x10, false, u'q', u'Q'},
    {'W', 0x11, false, u'w', u'W'},
    {'E', 0x12, false, u'e', u'E'},
    {'R', 0x13, false, u'r', u'R'},
    {'T', 0x14, false, u't', u'T'},
    {'Y', 0x15, false, u'y', u'Y'},
    {'U', 0x16, false, u'u', u'U'},
    {'I', 0x17, false, u'i', u'I'},
    {'O', 0x18, false, u'o', u'O'},
    {'P', 0x19, false, u'p', u'P'},
    {VK_OEM_4, 0x1A, false, u'[', u'{'},
    {VK_OEM_6, 0x1B, false, u']', u'}'},
    {VK_RETURN, 0x1C, false, u'\r', u'\r'},
    {VK_LCONTROL, 0x1D, false, 0, 0},
    {'A', 0x1E, false, u'a', u'A'},
    {'S', 0x1F, false, u's', u'S'},
    {'D', 0x20, false, u'd', u'D'},
    {'F', 0x21, false, u'f', u'F'},
    {'G', 0x22, false, u'g', u'G'},
    {'H', 0x23, false, u'h', u'H'},
    {'J', 0x24, false, u'j', u'J'},
    {'K', 0x25, false, u'k', u'K'},
    {'L', 0x26, false, u'l', u'L'},
    {VK_OEM_1, 0x27, false, u';', u':'},
    {VK_OEM_7, 0x28, false, u'\'', u'"'},
    {VK_OEM_3, 0x29, false, u'`', u'~'},
    {VK_LSHIFT, 0x2A, false, 0, 0},
    {VK_OEM_5, 0x2B, false, u'\\', u'|'},
    {'Z', 0x2C, false, u'z', u'Z'},
    {'X', 0x2D, false, u'x', u'X'},
    {'C', 0x2E, false, u'c', u'C'},
    {'V', 0x2F, false, u'v', u'V'},
    {'B', 0x30, false, u'b', u'B'},
    {'N', 0x31, false, u'n', u'N'},
    {'M', 0x32, false, u'm', u'M'},
    {VK_OEM_COMMA, 0x33, false, u',', u'<'},
    {VK_OEM_PERIOD, 0x34, false, u'.', u'>'},
    {VK_OEM_2, 0x35, false, u'/', u'?'},
    {VK_RSHIFT, 0x36, false, 0, 0},
    {VK_MULTIPLY, 0x37, false, u'*', u'*'},
    {VK_LMENU, 0x38, false, 0, 0},
    {VK_SPACE, 0x39, false, u' ', u' '},
    {VK_CAPITAL, 0x3A, false, 0, 0},
    {VK_F1, 0x3B, false, 0, 0},
    {VK_F2, 0x3C, false, 0, 0},
    {VK_F3, 0x3D, false, 0, 0},
    {VK_F4, 0x3E, false, 0, 0},
    {VK_F5, 0x3F, false, 0, 0},
    {VK_F6, 0x40, false, 0, 0},
    {VK_F7, 0x41, false, 0, 0},
    {VK_F8, 0x42, false, 0, 0},
    {VK_F9, 0x43, false, 0, 0},
    {VK_F10, 0x44, false, 0, 0},
    {VK_PAUSE, 0x45, false, 0, 0},
    {VK_SCROLL, 0x46, false, 0, 0},
    {VK_NUMPAD7, 0x47, false, u'7', u'7'},
    {VK_NUMPAD8, 0x48, false, u'8', u'8'},
    {VK_NUMPAD9, 0x49, false, u'9', u'9'},
    {VK_SUBTRACT, 0x4A, false, u'-', u'-'},
    {VK_NUMPAD4, 0x4B, false, u'4', u'4'},
    {VK_NUMPAD5, 0x4C, false, u'5', u'5'},
    {VK_NUMPAD6, 0x4D, false, u'6', u'6'},
    {VK_ADD, 0x4E, false, u'+', u'+'},
    {VK_NUMPAD1, 0x4F, false, u'1', u'1'},
    {VK_NUMPAD2, 0x50, false, u'2', u'2'},
    {VK_NUMPAD3, 0x51, false, u'3', u'3'},
    {VK_NUMPAD0, 0x52, false, u'0', u'0'},
    {VK_DECIMAL, 0x53, false, u'.', u'.'},
    {VK_OEM_102, 0x56, false, u'\\', u'|'},
    {VK_F11, 0x57, false, 0, 0},
    {VK_F12, 0x58, false, 0, 0},
    {VK_RCONTROL, 0x1D, true, 0, 0},
    {VK_DIVIDE, 0x35, true, u'/', u'/'},
    {VK_SNAPSHOT, 0x37, true, 0, 0},
    {VK_RMENU, 0x38, true, 0, 0},
    {VK_NUMLOCK, 0x45, true, 0, 0},
    {VK_HOME, 0x47, true, 0, 0},
    {VK_UP, 0x48, true, 0, 0},
    {VK_PRIOR, 0x49, true, 0, 0},
    {VK_LEFT, 0x4B, true, 0, 0},
    {VK_RIGHT, 0x4D, true, 0, 0},
    {VK_END, 0x4F, true, 0, 0},
    {VK_DOWN, 0x50, true, 0, 0},
    {VK_NEXT, 0x51, true, 0, 0},
    {VK_INSERT, 0x52, true, 0, 0},
    {VK_DELETE, 0x53, true, 0, 0},
    {VK_LWIN, 0x5B, true, 0, 0},
    {VK_RWIN, 0x5C, true, 0, 0},
    {VK_APPS, 0x5D, true, 0, 0},
};

const KeyEntry* FindKey(UINT key) {
    switch (key) {
    case VK_SHIFT:
        key = VK_LSHIFT;
        break;
    case VK_CONTROL:
        key = VK_LCONTROL;
        break;
    case VK_MENU:
        key = VK_LMENU;
        break;
    default:
        break;
    }
    for (const KeyEntry& entry : kKeys) {
        if (entry.key == key) {
            return &entry;
        }
    }
    return nullptr;
}

const KeyEntry* FindScan(WORD scan, bool extended) {
    for (const KeyEntry& entry : kKeys) {
        if (entry.scan == scan && entry.extended == extended) {
            return &entry;
        }
    }
    return nullptr;
}

UINT Generic(UINT key) {
    switch (key) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return key;
    }
}

bool Down(const BYTE* states, UINT key) {
    return states && (states[key] & 0x80) != 0;
}

} // namespace

namespace Ui {

KeyFacts KeyFactsOf(UINT key, WORD scan, bool extended) {
    KeyFacts facts;
    if (key == 0 && scan != 0) {
        const KeyEntry* entry = FindScan(scan, extended);
        key = entry ? entry->key : 0;
    }
    if (key == VK_SHIFT) {
        key = scan == 0x36 ? VK_RSHIFT : VK_LSHIFT;
    } else if (key == VK_CONTROL) {
        key = extended ? VK_RCONTROL : VK_LCONTROL;
    } else if (key == VK_MENU) {
        key = extended ? VK_RMENU : VK_LMENU;
    }
    const KeyEntry* entry = FindKey(key);
    facts.sided = key;
    facts.generic = Generic(key);
    facts.scan = scan != 0 ? scan : (entry ? entry->scan : 0);
    facts.extended = extended || (entry && entry->extended);
    return facts;
}

} // namespace Ui

UINT MapVirtualKeyW(UINT code, UINT mapType) {
    switch (mapType) {
    case MAPVK_VK_TO_VSC: {
        const KeyEntry* entry = FindKey(code);
        return entry ? entry->scan : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
        bool extended = (code & 0xFF00) == 0xE000;
        const KeyEntry* entry = FindScan(static_cast<WORD>(code & 0xFF), extended);
        if (!entry) {
            return 0;
        }
        return mapType == MAPVK_VSC_TO_VK ? Generic(entry->key) : entry->key;
    }
    case MAPVK_VK_TO_CHAR: {
        const KeyEntry* entry = FindKey(code);
        if (!entry || !entry->plain) {
            return 0;
        }
        char16_t plain = entry->plain;
        return plain >= u'a' && plain <= u'z' ? static_cast<UINT>(plain - u'a' + u'A') : plain;
    }
    default:
        return 0;
    }
}

int ToUnicode(UINT key, UINT scanCode, const BYTE* states, char16_t* buffer, int size, UINT) {
    if (!buffer || size < 1 || (scanCode & 0x8000)) {
        return 0;
    }
    bool control = Down(states, VK_CONTROL);
    bool alt = Down(states, VK_MENU);
    bool shift = Down(states, VK_SHIFT);
    if (control && alt) {
        return 0; // the US layout gives nothing with AltGr
    }
    const KeyEntry* entry = FindKey(key);
    if (!entry || (entry->plain == 0 && key != VK_CANCEL)) {
        if (key == VK_CANCEL && control) {
            buffer[0] = 0x03;
            return 1;
        }
        return 0;
    }
    char16_t character = entry->plain;
    bool letter = character >= u'a' && character <= u'z';
    if (control) {
        if (letter) {
            character = static_cast<char16_t>(character - u'a' + 1);
        } else if (key == VK_OEM_4) {
            character = 0x1B;
        } else if (key == VK_OEM_5) {
            character = 0x1C;
        } else if (key == VK_OEM_6) {
            character = 0x1D;
        } else if (key == VK_RETURN) {
            character = u'\n';
        } else if (key == VK_BACK) {
            character = 0x7F;
        } else if (key == VK_ESCAPE || key == VK_SPACE) {
            character = entry->plain;
        } else if (shift && key == '6') {
            character = 0x1E;
        } else if (shift && key == VK_OEM_MINUS) {
            character = 0x1F;
        } else {
            return 0;
        }
        buffer[0] = character;
        return 1;
    }
    bool upper = shift;
    if (letter && states && (states[VK_CAPITAL] & 0x01)) {
        upper = !upper;
    }
    bool keypad = key >= VK_NUMPAD0 && key <= VK_NUMPAD9;
    if (keypad && states && !(states[VK_NUMLOCK] & 0x01)) {
        return 0; // without Num Lock the keypad moves the caret
    }
    buffer[0] = upper && !keypad ? entry->shifted : character;
    return 1;
}

SHORT VkKeyScanW(char16_t character) {
    switch (character) {
    case u'\r':
        return VK_RETURN;
    case u'\n':
        return static_cast<SHORT>(0x200 | VK_RETURN);
    case 0x08:
        return VK_BACK;
    case u'\t':
        return VK_TAB;
    case 0x1B:
        return VK_ESCAPE;
    default:
        break;
    }
    if (character >= 1 && character <= 26) {
        return static_cast<SHORT>(0x200 | ('A' + character - 1));
    }
    for (const KeyEntry& entry : kKeys) {
        bool keypad = (entry.key >= VK_NUMPAD0 && entry.key <= VK_DECIMAL) || entry.key == VK_DIVIDE;
        if (keypad || entry.plain == 0) {
            continue;
        }
        if (entry.plain == character) {
            return static_cast<SHORT>(entry.key);
        }
        if (entry.shifted == character) {
            return static_cast<SHORT>(0x100 | entry.key);
        }
    }
    return -1;
}

} // namespace Velmora
