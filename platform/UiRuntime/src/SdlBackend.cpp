// The back ends: headless, and SDL2 (one native window, a streaming texture presented after painting).
#include "Backend.h"

#include "os/DebugOutput.h"
#include "os/Text.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace Velmora::Ui {

namespace {

class HeadlessBackend final : public Backend {
public:
    bool Present(const uint8_t*, int, int, int) override { return true; }
};

// The whole-number scale of the native window ($VELMORA_UI_SCALE, 1..8; default 1).
int ScaleFactor() {
    const char* value = std::getenv("VELMORA_UI_SCALE");
    int scale = value ? std::atoi(value) : 1;
    return scale >= 1 && scale <= 8 ? scale : 1;
}

class SdlBackend final : public Backend {
public:
    ~SdlBackend() override {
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
        m_started = true;
        int scale = ScaleFactor();
        m_window = SDL_CreateWindow("Reelcraft", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                                    height * scale, SDL_WINDOW_SHOWN);
        if (!m_window) {
            return Fail("SDL_CreateWindow");
        }
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0"); // nearest neighbour
        // The offscreen driver has no display to accelerate: software rendering, no GL stack loaded.
        const char* driver = SDL_GetCurrentVideoDriver();
        bool offscreen = driver && std::string(driver) == "offscreen";
        if (offscreen) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
        m_renderer = offscreen ? nullptr : SDL_CreateRenderer(m_window, -1, 0);
        if (!m_renderer) {
            m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!m_renderer) {
            return Fail("SDL_CreateRenderer");
        }
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!m_texture) {
            return Fail("SDL_CreateTexture");
        }
        return true;
    }

    bool Present(const uint8_t* bits, int, int, int stride) override {
        if (SDL_UpdateTexture(m_texture, nullptr, bits, stride) != 0) {
            return Fail("SDL_UpdateTexture");
        }
        SDL_RenderClear(m_renderer);
        SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
        SDL_RenderPresent(m_renderer);
        SDL_PumpEvents();
        return true;
    }

    bool ReadPresentedPixel(int x, int y, uint32_t& colour) override {
        SDL_Rect one{x, y, 1, 1};
        uint32_t pixel = 0;
        if (SDL_RenderReadPixels(m_renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) != 0) {
            return false;
        }
        colour = pixel & 0xFFFFFF;
        return true;
    }

private:
    static bool Fail(const char* call) {
        std::string line = std::string("UiRuntime: ") + call + " failed: " + SDL_GetError();
        Os::WriteDebugOutput(Os::Utf8ToUtf16(line));
        return false;
    }

    bool m_started = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
};

} // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

std::unique_ptr<Backend> MakeSdlBackend(int width, int height) {
    auto backend = std::make_unique<SdlBackend>();
    if (!backend->Start(width, height)) {
        return nullptr;
    }
    return backend;
}

} // namespace Velmora::Ui
