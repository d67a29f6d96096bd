// The back ends: headless, and SDL2 (one native window, a streaming texture presented after painting,
// its events fed to the runtime as input).
#include "Backend.h"

#include "Runtime.h"

#include "UiRuntime/Cursors.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/SystemEvents.h"

#include "os/DebugOutput.h"
#include "os/Text.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace Velmora::Ui {

namespace {

// Carries the composed screen to a native SDL2 window and turns that window's events into runtime
// input; a second back end accepts frames and shows nothing. The SDL one must be started before
// use: video first, then the scale, window, renderer and texture, each needing the one before.
// Present uploads the screen into the texture and draws it enlarged, while Poll drains SDL's
// events and injects them through SendInput and SetCursorPos. A key press that would give a
// character is held until the next event shows whether it goes on as a key or as text.
class HeadlessBackend final : public Backend {
public:
    bool Present(const uint8_t*, int, int, int) override { return true; }
};

constexpr int kMaxScale = 8;
// The longest the UI thread sleeps before it polls SDL again.
constexpr uint32_t kPollIntervalMs = 10;
// The same value as kNoCursor in Runtime.cpp, which sends it for a hidden cursor.
constexpr uint16_t kNoCursor = 0xFFFE;

// The whole-number scale of the native window: $VELMORA_UI_SCALE (1..8), else from the display's
// density (96 dots an inch a step), else 1. SDL's video is started.
int ScaleFactor() {
    const char* value = std::getenv("VELMORA_UI_SCALE");
    if (value) {
        // atoi gives 0 for text that is no number, so a bad value means scale 1 and not the
        // display's density.
        int scale = std::atoi(value);
        return scale >= 1 && scale <= kMaxScale ? scale : 1;
    }
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) != 0 || dpi <= 0) {
        return 1;
    }
    // Adding a quarter makes the next step begin at three quarters: 144 dots give 1.5 + 0.25, cut
    // to 1, while 168 give 1.75 + 0.25, which is 2.
    return std::clamp(static_cast<int>(dpi / 96.0f + 0.25f), 1, kMaxScale);
}

// The virtual key of an SDL key that does not depend on the layout's characters.
UINT KeyOfScancode(SDL_Scancode code) {
    // Keypad 0 is listed by itself because SDL numbers it after keypad 9, outside the range
    // handled below. Both Enter keys give VK_RETURN.
    static const std::map<SDL_Scancode, UINT> keys = {
        {SDL_SCANCODE_RETURN, VK_RETURN},
        {SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {SDL_SCANCODE_BACKSPACE, VK_BACK},
        {SDL_SCANCODE_TAB, VK_TAB},
        {SDL_SCANCODE_SPACE, VK_SPACE},
        {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL},
        {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT},
        {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL},
        {SDL_SCANCODE_PAUSE, VK_PAUSE},
        {SDL_SCANCODE_INSERT, VK_INSERT},
        {SDL_SCANCODE_HOME, VK_HOME},
        {SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {SDL_SCANCODE_DELETE, VK_DELETE},
        {SDL_SCANCODE_END, VK_END},
        {SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {SDL_SCANCODE_RIGHT, VK_RIGHT},
        {SDL_SCANCODE_LEFT, VK_LEFT},
        {SDL_SCANCODE_DOWN, VK_DOWN},
        {SDL_SCANCODE_UP, VK_UP},
        {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK},
        {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE},
        {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY},
        {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT},
        {SDL_SCANCODE_KP_PLUS, VK_ADD},
        {SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {SDL_SCANCODE_KP_PERIOD, VK_DECIMAL},
        {SDL_SCANCODE_KP_0, VK_NUMPAD0},
        {SDL_SCANCODE_APPLICATION, VK_APPS},
        {SDL_SCANCODE_LCTRL, VK_LCONTROL},
        {SDL_SCANCODE_LSHIFT, VK_LSHIFT},
        {SDL_SCANCODE_LALT, VK_LMENU},
        {SDL_SCANCODE_LGUI, VK_LWIN},
        {SDL_SCANCODE_RCTRL, VK_RCONTROL},
        {SDL_SCANCODE_RSHIFT, VK_RSHIFT},
        {SDL_SCANCODE_RALT, VK_RMENU},
        {SDL_SCANCODE_RGUI, VK_RWIN},
        {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
    };
    // Both sides number these keys in a row, so an offset is enough: F5 is 4 past F1 in SDL and in
    // the virtual keys.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return VK_F1 + (code - SDL_SCANCODE_F1);
    }
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
        return VK_NUMPAD1 + (code - SDL_SCANCODE_KP_1);
    }
    auto found = keys.find(code);
    return found == keys.end() ? 0 : found->second;
}

// The virtual key of a key that gives a character: by the layout's key (letters and digits), else by
// its place on a US keyboard.
UINT KeyOfEvent(const SDL_Keysym& key) {
    if (key.sym == SDLK_MODE) {
        return 0; // AltGr is the layout's shift, whose characters come as text: not Alt
    }
    // Fixed keys go first, so a keypad digit becomes VK_NUMPAD1 and the like before its symbol
    // could be taken for a digit of the main row.
    UINT fixed = KeyOfScancode(key.scancode);
    if (fixed) {
        return fixed;
    }
    // The layout's letter wins over the place: on a French keyboard the key at the US Q gives 'a',
    // and so becomes 'A'. Virtual keys of letters are the capitals.
    if (key.sym >= 'a' && key.sym <= 'z') {
        return static_cast<UINT>(key.sym - 'a' + 'A');
    }
    if (key.sym >= '0' && key.sym <= '9') {
        return static_cast<UINT>(key.sym);
    }
    // For layouts whose symbols are not Latin letters. On a Cyrillic one the key at the US C has
    // another symbol, but still becomes 'C', so Ctrl+C keeps working.
    if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z) {
        return 'A' + (key.scancode - SDL_SCANCODE_A);
    }
    if (key.scancode >= SDL_SCANCODE_1 && key.scancode <= SDL_SCANCODE_9) {
        return '1' + (key.scancode - SDL_SCANCODE_1);
    }
    // 0 stands here because SDL places its scancode after 9, so it does not fit the offset from 1.
    // A key in none of the tables gives 0, which HandleKey ignores.
    static const std::map<SDL_Scancode, UINT> places = {
        {SDL_SCANCODE_0, '0'},
        {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
        {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
        {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
        {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
        {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
        {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
        {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
        {SDL_SCANCODE_GRAVE, VK_OEM_3},
        {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
        {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
        {SDL_SCANCODE_SLASH, VK_OEM_2},
    };
    auto found = places.find(key.scancode);
    return found == places.end() ? 0 : found->second;
}

// Ids without a case of their own get the arrow. Ids that share a shape also share one cached
// cursor, since ShowCursorShape keys its cache by the result.
SDL_SystemCursor SdlCursorOf(uint16_t idc) {
    switch (idc) {
    case 32513:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
        return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32640:
    case 32646:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32642:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case 32648:
        return SDL_SYSTEM_CURSOR_NO;
    case 32649:
        return SDL_SYSTEM_CURSOR_HAND;
    case 32650:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

// Injected through SendInput, so native keys take the same path as input a program makes itself.
void SendKey(UINT key, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(key);
    input.ki.dwFlags = down ? 0u : UINT{KEYEVENTF_KEYUP};
    SendInput(1, &input, sizeof(INPUT));
}

// An unassigned virtual key. Pressed between Alt's press and release, it keeps the release from
// being the menu key: SDL presses and releases keys when the native window gains or loses the
// keyboard (Alt+Tab to another program and back), and those must not open the menus.
constexpr UINT kMenuMaskKey = 0xE8;

// A full press and release, so the mask key is not left down.
void MaskMenuKey() {
    SendKey(kMenuMaskKey, true);
    SendKey(kMenuMaskKey, false);
}

bool IsAltKey(SDL_Scancode code) {
    return code == SDL_SCANCODE_LALT || code == SDL_SCANCODE_RALT;
}

// Whether SDL has a loss of the keyboard waiting: the releases it sends before it are not the user's.
bool KeyboardLossPending() {
    SDL_Event waiting[32];
    int count = SDL_PeepEvents(waiting, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int index = 0; index < count; ++index) {
        if (waiting[index].window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            return true;
        }
    }
    return false;
}

// Each UTF-16 unit goes as its own press and release with no virtual key. A character outside the
// basic plane therefore goes as two units, high surrogate first.
void SendText(const std::u16string& text) {
    for (char16_t unit : text) {
        INPUT inputs[2]{};
        for (INPUT& input : inputs) {
            input.type = INPUT_KEYBOARD;
            input.ki.wScan = unit;
            input.ki.dwFlags = KEYEVENTF_UNICODE;
        }
        inputs[1].ki.dwFlags |= KEYEVENTF_KEYUP;
        SendInput(2, inputs, sizeof(INPUT));
    }
}

// Carries no position: callers move the cursor with MoveTo first where the place matters.
void SendMouse(DWORD flags, DWORD data = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    SendInput(1, &input, sizeof(INPUT));
}

// The character a key gives on the US layout the runtime uses, with the modifiers of its event.
std::u16string UsCharacterOf(UINT key, Uint16 mods) {
    BYTE states[256] = {};
    if (mods & KMOD_SHIFT) {
        // The high bit marks a key held down, the low bit a lock that is on; Shift needs the first
        // and Caps Lock the second.
        states[VK_SHIFT] = 0x80;
    }
    if (mods & KMOD_CAPS) {
        states[VK_CAPITAL] = 0x01;
    }
    char16_t buffer[4] = {};
    int count = ToUnicode(key, 0, states, buffer, 4, 0);
    return count > 0 ? std::u16string(buffer, static_cast<size_t>(count)) : std::u16string();
}

// Owns the native window and what hangs on it. Its sizes are kept in screen pixels (m_width,
// m_height), while SDL's events and window sizes are in native pixels, m_scale times as large;
// each crossing multiplies or divides.
class SdlBackend final : public Backend {
public:
    // Also runs after a Start that failed halfway, hence the tests. The order is the reverse of
    // the making, and video is shut down last, once nothing made with it is left.
    ~SdlBackend() override {
        for (auto& [id, cursor] : m_cursors) {
            SDL_FreeCursor(cursor);
        }
        if (m_texture) {
            SDL_DestroyTexture(m_texture);
        }
        if (m_renderer) {
            SDL_DestroyRenderer(m_renderer);
        }
        if (m_window) {
            SDL_DestroyWindow(m_window);
        }
        if (m_started) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool Start(int width, int height) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return Fail("SDL_InitSubSystem");
        }
        // Set only after SDL has accepted the start, so the destructor's quit is matched with
        // exactly one init.
        m_started = true;
        // Needs video started to ask for the density, and must be known before the window's size
        // is worked out.
        m_scale = ScaleFactor();
        m_window =
            SDL_CreateWindow("Reelcraft", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * m_scale,
                             height * m_scale, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!m_window) {
            return Fail("SDL_CreateWindow");
        }
        // SDL reads this hint when a texture is created, so it has to be set before MakeTexture.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // nearest neighbour
        // Every pixel is drawn by the runtime; the renderer only copies the screen's texture into the
        // window. A software renderer does that without loading a GL stack (tens of megabytes of
        // libraries resident, and their loading at start-up), on every video driver.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_renderer) {
            return Fail("SDL_CreateRenderer");
        }
        SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
        // Without text input on, SDL sends no SDL_TEXTINPUT, and HandleText would get nothing to
        // compare the held key with.
        SDL_StartTextInput();
        // Whether the renderer takes 720 by 480 YUY2 pictures, asked once on the UI thread.
        if (SDL_Texture* yuy2 = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_YUY2, SDL_TEXTUREACCESS_STREAMING,
                                                  720, 480)) {
            m_showsYuy2 = true;
            SDL_DestroyTexture(yuy2);
        }
        return MakeTexture(width, height);
    }

    bool ShowsYuy2Pictures() const override { return m_showsYuy2; }

    // The width and height passed in are not used: the whole texture is updated, so bits must hold
    // m_height rows of m_width pixels. ChangeUiScreenSize replaces the screen and resizes the back
    // end under one lock to keep them alike.
    bool Present(const uint8_t* bits, int, int, int stride) override {
        if (SDL_UpdateTexture(m_texture, nullptr, bits, stride) != 0) {
            return Fail("SDL_UpdateTexture");
        }
        Draw();
        SDL_RenderPresent(m_renderer);
        return true;
    }

    bool ReadPresentedPixel(int x, int y, uint32_t& colour) override {
        SDL_Rect one{x * m_scale, y * m_scale, 1, 1};
        uint32_t pixel = 0;
        // Drawn again because SDL does not keep the buffer's contents after a present. At scale 2,
        // screen pixel (10, 5) is read at (20, 10), the top left of its block.
        Draw();
        if (SDL_RenderReadPixels(m_renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) {
            return false;
        }
        // The alpha byte is cut off, leaving 0xRRGGBB.
        colour = pixel & 0xFFFFFF;
        return true;
    }

    bool ShowsFrames() const override { return true; }
    uint32_t PollInterval() const override { return kPollIntervalMs; }

    bool Poll() override {
        bool quit = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Collected with |= so that events after the quit are still handled and do not clear
            // it.
            quit |= Handle(event);
        }
        // The queue is empty, so no text came with the last key; it goes as itself rather than
        // wait for the next poll.
        SendPendingKey(false);
        return quit;
    }

    void Resize(int width, int height) override {
        if (m_width == width && m_height == height) {
            return;
        }
        MakeTexture(width, height);
        int shownWidth = 0;
        int shownHeight = 0;
        SDL_GetWindowSize(m_window, &shownWidth, &shownHeight);
        // Compared in whole screen pixels: a window the user dragged to 1601 at scale 2 still
        // counts as 800 and is left alone, so the runtime does not fight the drag.
        if (shownWidth / m_scale != width || shownHeight / m_scale != height) {
            SDL_SetWindowSize(m_window, width * m_scale, height * m_scale);
        }
    }

    void SetSystemClipboardText(const std::u16string& text) override {
        SDL_SetClipboardText(Os::Utf16ToUtf8(text).c_str());
    }

    // System cursors are made at first use and kept until the destructor. If SDL cannot make one,
    // the entry stays null, the former shape remains, and the next request tries again.
    void ShowCursorShape(uint16_t systemCursor) override {
        if (systemCursor == kNoCursor) {
            SDL_ShowCursor(SDL_DISABLE);
            return;
        }
        SDL_SystemCursor shape = SdlCursorOf(systemCursor);
        SDL_Cursor*& cursor = m_cursors[shape];
        if (!cursor) {
            cursor = SDL_CreateSystemCursor(shape);
        }
        if (cursor) {
            SDL_SetCursor(cursor);
        }
        // Needed after a hidden cursor: setting a shape does not make it visible.
        SDL_ShowCursor(SDL_ENABLE);
    }

    // Gives the native picture, not the screen: the size is the renderer's output, so it includes
    // the scale and any black margin.
    bool ReadFrame(std::vector<uint32_t>& pixels, int& width, int& height) override {
        if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0 || width < 1 || height < 1) {
            return false;
        }
        pixels.assign(static_cast<size_t>(width) * height, 0);
        Draw();
        if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) !=
            0) {
            return Fail("SDL_RenderReadPixels");
        }
        for (uint32_t& pixel : pixels) {
            pixel &= 0xFFFFFF;
        }
        return true;
    }

private:
    // Returns false so that callers can report and leave in one statement. SDL_GetError is read
    // before any other SDL call could replace its text.
    static bool Fail(const char* call) {
        std::string line = std::string("UiRuntime: ") + call + " failed: " + SDL_GetError();
        Os::WriteDebugOutput(Os::Utf8ToUtf16(line));
        return false;
    }

    bool MakeTexture(int width, int height) {
        if (m_texture) {
            SDL_DestroyTexture(m_texture);
        }
        // The format fits cairo's RGB24 surfaces, which also use 32 bits a pixel with red, green
        // and blue in the low 24, so Present needs no conversion.
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      width, height);
        if (!m_texture) {
            return Fail("SDL_CreateTexture");
        }
        // Recorded only once the texture exists, as Draw and ScreenPoint work from these sizes.
        m_width = width;
        m_height = height;
        return true;
    }

    // The screen drawn into the renderer's buffer at the whole-number scale, from the top left.
    void Draw() {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        // A window size that is no multiple of the scale leaves a strip the texture does not
        // cover: 1601 pixels at scale 2 leave one column, which this keeps black.
        SDL_RenderClear(m_renderer);
        SDL_Rect target{0, 0, m_width * m_scale, m_height * m_scale};
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    }

    // A native window position as a screen point.
    POINT ScreenPoint(int x, int y) const {
        // Clamped because the strip past the screen, or a drag outside the window, gives points
        // beyond it: at scale 2 and width 800, x = 1601 divides to 800 and becomes 799.
        return POINT{std::clamp(x / m_scale, 0, m_width - 1), std::clamp(y / m_scale, 0, m_height - 1)};
    }

    // Keeps the raw native position for DeliverDrop, then moves the runtime's cursor to the
    // matching screen point.
    void MoveTo(int x, int y) {
        m_pointerX = x;
        m_pointerY = y;
        POINT point = ScreenPoint(x, y);
        SetCursorPos(point.x, point.y);
    }

    // Returns 0 for a button with no counterpart, and Handle then sends nothing. The two X buttons
    // share their flags, so data tells them apart.
    static DWORD ButtonFlags(uint8_t button, bool down, DWORD& data) {
        data = 0;
        switch (button) {
        case SDL_BUTTON_LEFT:
            return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
        case SDL_BUTTON_RIGHT:
            return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
        case SDL_BUTTON_MIDDLE:
            return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
        case SDL_BUTTON_X1:
        case SDL_BUTTON_X2:
            data = button == SDL_BUTTON_X1 ? XBUTTON1 : XBUTTON2;
            return down ? MOUSEEVENTF_XDOWN : MOUSEEVENTF_XUP;
        default:
            return 0;
        }
    }

    // A key that gives a character waits for the text SDL reports with it: when the layout's text is
    // what the US layout gives, the key goes as itself, else the text goes as characters.
    void SendPendingKey(bool dropped) {
        if (!m_pendingKey) {
            return;
        }
        // The press is replaced by text, so its release must be held back too; otherwise the
        // program would see a key come up that never went down.
        if (dropped) {
            m_swallowed.insert(m_pendingScancode);
        } else {
            SendKey(m_pendingKey, true);
        }
        m_pendingKey = 0;
    }

    // Returns true just for a request to close.
    bool Handle(const SDL_Event& event) {
        // Any event other than text ends the wait for it. The held key goes out before the event
        // is handled, which keeps the order: A followed by Left arrives as A, then Left.
        if (event.type != SDL_TEXTINPUT) {
            SendPendingKey(false);
            m_commandKey = 0;
        }
        switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Native pixels become screen pixels, 1601 at scale 2 giving 800. The lower bound
                // of 1 is for a window narrower than one scaled pixel, as ChangeUiScreenSize
                // refuses 0.
                ChangeUiScreenSize(std::max(1, event.window.data1 / m_scale),
                                   std::max(1, event.window.data2 / m_scale));
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                // Nothing in the tree changed, but the native picture may be lost; raising the
                // generation makes PollBackend present after this poll.
                ScreenChanged();
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && GetAsyncKeyState(VK_MENU) < 0) {
                MaskMenuKey(); // Alt was held as the keyboard came back: its release is no menu key
            }
            return false;
        case SDL_MOUSEMOTION:
            MoveTo(event.motion.x, event.motion.y);
            return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The cursor is moved first, so the button lands where SDL saw it even if no motion
            // event came before.
            MoveTo(event.button.x, event.button.y);
            DWORD data = 0;
            DWORD flags = ButtonFlags(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, data);
            if (flags) {
                SendMouse(flags, data);
            }
            return false;
        }
        case SDL_MOUSEWHEEL:
            if (event.wheel.y != 0) {
                // One notch is WHEEL_DELTA, 120. Towards the user, -1 gives -120, carried in the
                // unsigned field as 0xFFFFFF88.
                SendMouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(event.wheel.y * WHEEL_DELTA));
            }
            if (event.wheel.x != 0) {
                SendMouse(MOUSEEVENTF_HWHEEL, static_cast<DWORD>(event.wheel.x * WHEEL_DELTA));
            }
            return false;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            HandleKey(event.key);
            return false;
        case SDL_TEXTINPUT:
            HandleText(Os::Utf8ToUtf16(event.text.text));
            return false;
        case SDL_DROPBEGIN:
            m_drop.clear();
            m_dropping = true;
            return false;
        case SDL_DROPFILE:
            if (event.drop.file) {
                m_drop.push_back(Os::Utf8ToUtf16(event.drop.file));
                // SDL gives the string to the receiver, who has to free it.
                SDL_free(event.drop.file);
            }
            // A file outside a begin and complete pair is delivered at once; inside one, files
            // gather until the drop is complete.
            if (!m_dropping) {
                DeliverDrop();
            }
            return false;
        case SDL_DROPCOMPLETE:
            m_dropping = false;
            DeliverDrop();
            return false;
        default:
            return false;
        }
    }

    void HandleKey(const SDL_KeyboardEvent& event) {
        UINT key = KeyOfEvent(event.keysym);
        bool down = event.type == SDL_KEYDOWN;
        if (!key) {
            return;
        }
        const Uint16 mods = event.keysym.mod;
        if (!down) {
            // erase returns 1 when the press went as text; the release is then dropped and the
            // mark is gone for the next press.
            if (m_swallowed.erase(event.keysym.scancode) == 0) {
                if (IsAltKey(event.keysym.scancode) && KeyboardLossPending()) {
                    MaskMenuKey();
                }
                SendKey(key, false);
            }
            return;
        }
        bool command = (mods & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0;
        // With Ctrl, Alt or the Windows key held, a key is a command and goes at once, as do keys
        // without a character, such as F5. The rest wait for the text event.
        if (!command && !UsCharacterOf(key, mods).empty()) {
            m_pendingKey = key;
            m_pendingMods = mods;
            m_pendingScancode = event.keysym.scancode;
            return;
        }
        SendKey(key, true);
        if (command) {
            // Kept in case SDL also reports text for this key, which HandleText must not send a
            // second time.
            m_commandKey = key;
            m_commandMods = mods;
        }
    }

    void HandleText(const std::u16string& text) {
        if (m_commandKey) {
            // Some platforms report the text of Alt+key too: the key went as itself already.
            const bool same = UsCharacterOf(m_commandKey, m_commandMods) == text;
            m_commandKey = 0;
            if (same) {
                return;
            }
        }
        // On a US layout the A key brings "a", which matches, so the key itself is sent. Where the
        // key at 2 brings an accented letter instead, the texts differ: the press is swallowed and
        // the letter goes as text.
        if (m_pendingKey && UsCharacterOf(m_pendingKey, m_pendingMods) == text) {
            SendPendingKey(false);
            return;
        }
        // With no key held this does nothing, as for text from an input method, which goes
        // straight on as characters.
        SendPendingKey(m_pendingKey != 0);
        SendText(text);
    }

    void DeliverDrop() {
        if (m_drop.empty()) {
            return;
        }
        // Taken out of the member before the handler runs, so a later drop starts from an empty
        // list.
        std::vector<std::u16string> paths = std::move(m_drop);
        m_drop.clear();
        DropFiles(ScreenPoint(m_pointerX, m_pointerY), paths); // where the pointer was last seen
    }

    bool m_started = false;
    int m_scale = 1;
    int m_width = 0;
    int m_height = 0;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    bool m_showsYuy2 = false;
    std::map<SDL_SystemCursor, SDL_Cursor*> m_cursors;
    // 0 means no key is held. The modifiers and scancode beside it are meaningful only while it is
    // set.
    UINT m_pendingKey = 0;
    Uint16 m_pendingMods = 0;
    UINT m_commandKey = 0; // a key that went with Ctrl, Alt or the Windows key, until the next event
    Uint16 m_commandMods = 0;
    SDL_Scancode m_pendingScancode = SDL_SCANCODE_UNKNOWN;
    std::set<SDL_Scancode> m_swallowed; // keys whose press went as text: their release goes nowhere
    std::vector<std::u16string> m_drop;
    bool m_dropping = false;
    int m_pointerX = 0; // the native window's pixels
    int m_pointerY = 0;
};

} // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

// Null when Start fails; the half-made back end is destroyed on return and releases what it had
// got.
std::unique_ptr<Backend> MakeSdlBackend(int width, int height) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Start(width, height)) {
        return nullptr;
    }
    return backend;
}

// Usable area of the first display in screen pixels: 1920 by 1040 at scale 2 gives 960 by 520. It
// can be called before any back end exists, since SDL counts starts of a subsystem and this pair
// of init and quit is its own.
bool SdlDisplayWorkArea(int& width, int& height, int& scale) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    SDL_Rect usable{};
    bool found = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    // Asked while video is still started, as ScaleFactor requires.
    scale = ScaleFactor();
    if (found) {
        width = usable.w / scale;
        height = usable.h / scale;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // An area smaller than the scale divides to 0 and counts as not found.
    return found && width > 0 && height > 0;
}

} // namespace Velmora::Ui
