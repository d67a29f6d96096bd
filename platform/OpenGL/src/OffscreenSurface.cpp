/*
 * Makes GL contexts that draw without a window and reads their pixels back. Create opens the
 * shared EGL display, then lets a State try a pbuffer and, failing that, a framebuffer object;
 * each attempt makes its own context first, because the size limits can be asked only of a current
 * one. A State that failed half-way must be released before it is used again or dropped. Later
 * calls work on the finished State, whose context has to be current on the calling thread before
 * any GL call.
 */
#include "OpenGL/OffscreenSurface.h"

#include "OpenGL/GlApi.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glext.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Velmora::Gl {
namespace {

// The process's one EGL display on the surfaceless platform. It is initialised on first use and kept
// to the end of the process: the driver stays loaded and its own allocations stay reachable.
struct Display {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig pbufferConfig = nullptr; // RGBA8, depth 24, pbuffer-capable
    EGLConfig memoryConfig = nullptr;  // any config of desktop GL, for a context without surface
    bool memoryConfigless = false;     // EGL_KHR_no_config_context: a context with no config
    // Framebuffer objects are newer than GL 1.1, so their functions are looked up at run time. A
    // pointer stays null when the lookup finds nothing.
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};

// The cast is unchecked: F must be the exact type of the function named.
template <typename F> F Proc(const char* name) {
    return reinterpret_cast<F>(eglGetProcAddress(name));
}

// Matches whole names only, since one extension's name can begin another's. Looking for
// EGL_KHR_image in "EGL_KHR_image_base EGL_KHR_image", the first hit is followed by '_' and
// refused; the search moves on 13 characters, and the second hit, after a space and at the end of
// the list, counts.
bool HasExtension(const char* list, const char* name) {
    // eglQueryString gives null on failure, which counts as no extensions.
    if (!list) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) {
            return true;
        }
    }
    return false;
}

// Setup runs once, even when threads race for it, and its outcome is final: after a failure every
// later call returns null without another try.
Display* OpenDisplay() {
    static Display d;
    static bool ready = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // The display lives as long as the process, so this library does too (with EGL and the driver
        // it brings): a plug-in that links it may be unloaded, and an unload would leave the driver's
        // blocks behind without what points at them.
        Dl_info self{};
        // The address of this very function leads to the path of the library that contains it.
        // RTLD_NOLOAD loads nothing new and only lets RTLD_NODELETE be added to the loaded
        // library; the handle is not needed afterwards.
        if (dladdr(reinterpret_cast<const void*>(&OpenDisplay), &self) != 0 && self.dli_fname != nullptr) {
            dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        }
        // Mesa's software rasteriser, whatever render nodes the machine has.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        // The platform call is an EGL extension, so it is looked up too. Without it there is no
        // surfaceless display, and `ready` stays false.
        auto getPlatformDisplay = Proc<PFNEGLGETPLATFORMDISPLAYEXTPROC>("eglGetPlatformDisplayEXT");
        if (!getPlatformDisplay) {
            return;
        }
        d.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (d.display == EGL_NO_DISPLAY || !eglInitialize(d.display, &major, &minor)) {
            return;
        }
        const EGLint pbufferAttributes[] = {EGL_SURFACE_TYPE,
                                            EGL_PBUFFER_BIT,
                                            EGL_RENDERABLE_TYPE,
                                            EGL_OPENGL_BIT,
                                            EGL_RED_SIZE,
                                            8,
                                            EGL_GREEN_SIZE,
                                            8,
                                            EGL_BLUE_SIZE,
                                            8,
                                            EGL_ALPHA_SIZE,
                                            8,
                                            EGL_DEPTH_SIZE,
                                            24,
                                            EGL_NONE};
        EGLint count = 0;
        // The call can succeed and still match nothing, hence the test of the count. The sizes
        // asked for are minimums. A missing config does not fail the setup; it only rules out
        // pbuffers, and memory surfaces may still work.
        if (!eglChooseConfig(d.display, pbufferAttributes, &d.pbufferConfig, 1, &count) || count < 1) {
            d.pbufferConfig = nullptr;
        }
        const EGLint anyAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        count = 0;
        if (!eglChooseConfig(d.display, anyAttributes, &d.memoryConfig, 1, &count) || count < 1) {
            d.memoryConfig = nullptr;
        }
        const char* extensions = eglQueryString(d.display, EGL_EXTENSIONS);
        // Either extension permits a context made without a config, which MakeMemory then prefers
        // to `memoryConfig`.
        d.memoryConfigless = HasExtension(extensions, "EGL_KHR_no_config_context") ||
                             HasExtension(extensions, "EGL_MESA_configless_context");
        d.genFramebuffers = Proc<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        d.deleteFramebuffers = Proc<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
        d.bindFramebuffer = Proc<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        d.genRenderbuffers = Proc<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
        d.deleteRenderbuffers = Proc<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
        d.bindRenderbuffer = Proc<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
        d.renderbufferStorage = Proc<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
        d.framebufferRenderbuffer = Proc<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
        d.checkFramebufferStatus = Proc<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
        // Set last, so the early returns above leave it false.
        ready = true;
    });
    return ready ? &d : nullptr;
}

GLenum ReadFormatOf(int format) {
    switch (format) {
    case kReadRgba:
        return GL_RGBA;
    case kReadBgr:
        return kBgr;
    case kReadBgra:
        return kBgra;
    case kReadAbgr:
        return kAbgr;
    // Unknown values are not an error: they read RGB, so the caller's buffer needs 3 bytes a
    // pixel.
    default:
        return GL_RGB;
    }
}

} // namespace

// Only the exact text "1" forbids pbuffers; unset or "0" allows them. The variable is read at each
// call, so a change counts from the next Create.
bool IsPbufferAllowed() {
    const char* value = std::getenv("VELMORA_GL_NO_PBUFFER");
    return !(value && std::strcmp(value, "1") == 0);
}

// Owns the context, the surface and the GL objects, but not the display. It has no destructor that
// frees them, so whoever holds it must call Release.
struct OffscreenSurface::State {
    Display* display = nullptr;
    EGLContext context = EGL_NO_CONTEXT;
    EGLSurface surface = EGL_NO_SURFACE;
    SurfaceKind kind = SurfaceKind::Memory;
    int width = 0;
    int height = 0;
    int maxTextureSize = 0;
    GLuint framebuffer = 0;
    GLuint colour = 0;
    GLuint depth = 0;

    // For a memory surface `surface` is EGL_NO_SURFACE, which makes the context current with no
    // surface at all; drawing then goes to its framebuffer object.
    bool Current() const { return eglMakeCurrent(display->display, surface, surface, context) == EGL_TRUE; }

    // Ends the surface, its frame buffer and its context; the context is current here when the
    // frame buffer exists.
    void Release() {
        // Makes a second Release, or one after an attempt that never got a context, do nothing.
        if (context == EGL_NO_CONTEXT) {
            return;
        }
        // GL deletes objects of the current context, so this one is made current first. A pbuffer
        // surface has no framebuffer object and skips the step.
        if (framebuffer != 0 && Current()) {
            display->bindFramebuffer(GL_FRAMEBUFFER, 0);
            display->deleteFramebuffers(1, &framebuffer);
            display->deleteRenderbuffers(1, &colour);
            display->deleteRenderbuffers(1, &depth);
        }
        // EGL puts off destroying a context while it is current, so it is unbound first. A
        // different context that is current on this thread is left as it is.
        if (eglGetCurrentContext() == context) {
            eglMakeCurrent(display->display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        if (surface != EGL_NO_SURFACE) {
            eglDestroySurface(display->display, surface);
            surface = EGL_NO_SURFACE;
        }
        eglDestroyContext(display->display, context);
        context = EGL_NO_CONTEXT;
        framebuffer = colour = depth = 0;
    }

    // A context of `config` (none: a context without config), current with no surface, and the
    // limits it reports.
    bool MakeContext(EGLConfig config, GLint& maxViewportWidth, GLint& maxViewportHeight) {
        // The bound API is per thread and starts as OpenGL ES, so it is set before each context is
        // made.
        eglBindAPI(EGL_OPENGL_API);
        const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        // The compatibility profile keeps the fixed-function calls of the GL table usable. A null
        // config becomes EGL_NO_CONFIG_KHR, which needs one of the extensions checked in
        // OpenDisplay.
        context = eglCreateContext(display->display, config ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                   attributes);
        // On a false return `context` may already be set; the caller's Release ends it.
        if (context == EGL_NO_CONTEXT ||
            !eglMakeCurrent(display->display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
            return false;
        }
        GLint values[2] = {0, 0};
        GLint maxTexture = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, values);
        maxTextureSize = maxTexture;
        maxViewportWidth = values[0];
        maxViewportHeight = values[1];
        // A limit of 0 would clamp every size to nothing, so it counts as failure.
        return maxTexture > 0 && values[0] > 0 && values[1] > 0;
    }

    bool MakePbuffer(int w, int h) {
        if (!display->pbufferConfig) {
            return false;
        }
        GLint viewportWidth = 0;
        GLint viewportHeight = 0;
        if (!MakeContext(display->pbufferConfig, viewportWidth, viewportHeight)) {
            return false;
        }
        EGLint pbufferWidth = 0;
        EGLint pbufferHeight = 0;
        eglGetConfigAttrib(display->display, display->pbufferConfig, EGL_MAX_PBUFFER_WIDTH, &pbufferWidth);
        eglGetConfigAttrib(display->display, display->pbufferConfig, EGL_MAX_PBUFFER_HEIGHT, &pbufferHeight);
        // The smallest limit wins. With textures up to 8192, a viewport of 16384 and pbuffers up
        // to 4096, a request for 5000 is made 4096 wide. A pbuffer limit reported as 0 is taken as
        // unknown and does not clamp.
        int limitWidth = std::min<int>(maxTextureSize, viewportWidth);
        int limitHeight = std::min<int>(maxTextureSize, viewportHeight);
        if (pbufferWidth > 0) {
            limitWidth = std::min<int>(limitWidth, pbufferWidth);
        }
        if (pbufferHeight > 0) {
            limitHeight = std::min<int>(limitHeight, pbufferHeight);
        }
        const EGLint attributes[] = {EGL_WIDTH, std::min(w, limitWidth), EGL_HEIGHT, std::min(h, limitHeight),
                                     EGL_NONE};
        surface = eglCreatePbufferSurface(display->display, display->pbufferConfig, attributes);
        if (surface == EGL_NO_SURFACE) {
            return false;
        }
        EGLint madeWidth = 0;
        EGLint madeHeight = 0;
        // The size is read back from EGL, so the fields hold what was made and not what was asked.
        eglQuerySurface(display->display, surface, EGL_WIDTH, &madeWidth);
        eglQuerySurface(display->display, surface, EGL_HEIGHT, &madeHeight);
        // MakeContext left the context current without a surface; Current now binds the pbuffer to
        // it.
        if (madeWidth <= 0 || madeHeight <= 0 || !Current()) {
            return false;
        }
        width = madeWidth;
        height = madeHeight;
        kind = SurfaceKind::Pbuffer;
        return true;
    }

    bool MakeMemory(int w, int h) {
        // Tested before a context is made, so a refusal here leaves nothing to release.
        if (!display->genFramebuffers || !display->genRenderbuffers || !display->renderbufferStorage ||
            !display->framebufferRenderbuffer || !display->checkFramebufferStatus ||
            (!display->memoryConfigless && !display->memoryConfig)) {
            return false;
        }
        GLint viewportWidth = 0;
        GLint viewportHeight = 0;
        if (!MakeContext(display->memoryConfigless ? nullptr : display->memoryConfig, viewportWidth,
                         viewportHeight)) {
            return false;
        }
        GLint renderbufferLimit = 0;
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferLimit);
        if (renderbufferLimit <= 0) {
            return false;
        }
        // A request for 20000 with a viewport limit of 16384 and a renderbuffer limit of 8192
        // gives 8192. The texture limit plays no part, since the storage is renderbuffers.
        const int madeWidth =
            std::min({w, static_cast<int>(viewportWidth), static_cast<int>(renderbufferLimit)});
        const int madeHeight =
            std::min({h, static_cast<int>(viewportHeight), static_cast<int>(renderbufferLimit)});
        display->genFramebuffers(1, &framebuffer);
        // Attachments go to the bound framebuffer object, so this precedes them. It stays bound as
        // part of the context's state, which is why MakeCurrent needs no second bind.
        display->bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        display->genRenderbuffers(1, &colour);
        display->bindRenderbuffer(GL_RENDERBUFFER, colour);
        display->renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, madeWidth, madeHeight);
        display->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        display->genRenderbuffers(1, &depth);
        display->bindRenderbuffer(GL_RENDERBUFFER, depth);
        display->renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, madeWidth, madeHeight);
        display->framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        // Unbinding does not detach: both renderbuffers remain part of the framebuffer object.
        display->bindRenderbuffer(GL_RENDERBUFFER, 0);
        // Storage or attachment errors are not looked at one by one; this test catches what makes
        // the framebuffer unusable.
        if (display->checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            return false;
        }
        glDrawBuffer(GL_COLOR_ATTACHMENT0);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        // A context takes its first viewport from its surface, and this one has none, so the
        // viewport is set by hand.
        glViewport(0, 0, madeWidth, madeHeight);
        width = madeWidth;
        height = madeHeight;
        kind = SurfaceKind::Memory;
        return true;
    }
};

OffscreenSurface::OffscreenSurface(std::unique_ptr<State> state) : state_(std::move(state)) {}

// `state_` is never null here, because Create is the only maker and always passes one.
OffscreenSurface::~OffscreenSurface() {
    state_->Release();
}

std::unique_ptr<OffscreenSurface> OffscreenSurface::Create(int width, int height, SurfaceKind kind) {
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    Display* display = OpenDisplay();
    if (!display) {
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->display = display;
    // When pbuffers are forbidden the request goes straight to memory without an error; the caller
    // learns of it through GetKind.
    if (kind == SurfaceKind::Pbuffer && IsPbufferAllowed()) {
        if (state->MakePbuffer(width, height)) {
            // The constructor is private, so std::make_unique cannot be used.
            return std::unique_ptr<OffscreenSurface>(new OffscreenSurface(std::move(state)));
        }
        // The same State serves the second attempt, and MakeMemory would overwrite the first
        // context's handle and lose it.
        state->Release();
    }
    if (state->MakeMemory(width, height)) {
        return std::unique_ptr<OffscreenSurface>(new OffscreenSurface(std::move(state)));
    }
    state->Release();
    return nullptr;
}

int OffscreenSurface::GetWidth() const {
    return state_->width;
}

int OffscreenSurface::GetHeight() const {
    return state_->height;
}

SurfaceKind OffscreenSurface::GetKind() const {
    return state_->kind;
}

bool OffscreenSurface::MakeCurrent() {
    return state_->Current();
}

bool OffscreenSurface::ReadPixels(void* buffer, int width, int height, int format) {
    // The arguments are tested first, so a bad call does not change the current context. Too large
    // a size is refused, not clamped. The draining of old errors that follows stops after 16
    // reads, so it cannot spin for ever.
    if (!buffer || width <= 0 || height <= 0 || width > state_->width || height > state_->height ||
        !state_->Current()) {
        return false;
    }
    // Errors left by earlier calls are not this read's.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // The default alignment of 4 pads rows: a BGR row of 5 pixels is 15 bytes but would take 16,
    // so three rows would run past the 45 bytes the caller provides. The old value is put back
    // after the read, as drawing code may rely on it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, ReadFormatOf(format), GL_UNSIGNED_BYTE, buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return glGetError() == GL_NO_ERROR;
}

int OffscreenSurface::GetMaxTextureSize() const {
    // MakeContext stored it, so this needs no current context.
    return state_->maxTextureSize;
}

} // namespace Velmora::Gl
