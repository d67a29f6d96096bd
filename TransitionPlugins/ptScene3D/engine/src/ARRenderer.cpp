/*
 * Draws a scene into one rectangle of the GL surface through a single renderer created on demand.
 * Render resets the fixed-function GL state, begins the scene's frame and applies the scene for
 * opaque fragments, then applies it again for translucent ones if translucentArray_ was set
 * meanwhile. Rectangles count y from the top and are flipped against the surface height, so
 * SetSurfaceSize has to be called before clearing or rendering.
 */
#include "ptScene3DEngine/ARRenderer.h"

#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARTimer.h"

#include "OpenGL/GlApi.h"

#include <algorithm>

namespace Velmora {
namespace {

// The process's renderer; touched only under the engine lock.
ARRenderer* g_renderer = nullptr;

// GL_COLOR and its stack depth (the imaging subset, which Mesa does not offer).
constexpr GLenum kColourMatrixMode = 0x1800;
constexpr GLenum kColourMatrixStackDepth = 0x80B2;
// More than any GL stack holds: a pop loop never runs longer.
constexpr GLint kMaxStackDepth = 64;

void DisableLights(const Gl::Api& gl) {
    gl.Disable(GL_LIGHTING);
    // The light enums are consecutive, and GL guarantees at least these eight lights.
    for (GLenum light = GL_LIGHT0; light <= GL_LIGHT7; ++light) {
        gl.Disable(light);
    }
}

} // namespace

ARRenderer* ARRenderer::GetInstance() {
    if (!g_renderer) {
        g_renderer = new ARRenderer();
    }
    return g_renderer;
}

void ARRenderer::DestroyInstance() {
    ARRenderer* renderer = g_renderer;
    // Cleared before the delete so that the global does not refer to a renderer under destruction.
    // The next GetInstance builds a new one.
    g_renderer = nullptr;
    delete renderer;
}

void ARRenderer::SetSurfaceSize(const ARDimension& size) {
    surfaceSize_.width = size.width;
    surfaceSize_.height = size.height;
}

// GL puts the origin at the bottom left. On a surface 600 high, a rectangle at y 50 with height
// 200 starts at GL row 600 - 50 - 200 = 350.
int32_t ARRenderer::GlY(const ARRectangle& rectangle) const {
    return surfaceSize_.height - rectangle.position.y - rectangle.size.height;
}

void ARRenderer::Clear(const ARRectangle& rectangle, GLbitfield mask, bool depthMask) {
    const Gl::Api& gl = Gl::GetApi();
    // A GL clear obeys the depth mask: with depth writes off, the depth buffer would keep its old
    // values.
    if (depthMask) {
        gl.DepthMask(GL_TRUE);
    }
    // A clear ignores the viewport, so the scissor box is what confines it to the rectangle.
    gl.Enable(GL_SCISSOR_TEST);
    gl.Scissor(rectangle.position.x, GlY(rectangle), rectangle.size.width, rectangle.size.height);
    gl.Clear(mask);
    gl.Disable(GL_SCISSOR_TEST);
}

void ARRenderer::ClearRect(const ARRectangle& rectangle) {
    Clear(rectangle, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, true);
}

void ARRenderer::ClearDepthRect(const ARRectangle& rectangle) {
    Clear(rectangle, GL_DEPTH_BUFFER_BIT, true);
}

void ARRenderer::ClearColourRect(const ARRectangle& rectangle) {
    Clear(rectangle, GL_COLOR_BUFFER_BIT, false);
}

void ARRenderer::ResetState() {
    const Gl::Api& gl = Gl::GetApi();
    gl.Flush();
    for (GLenum cap : {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R,
                       GL_TEXTURE_GEN_Q}) {
        gl.Disable(cap);
    }
    gl.ShadeModel(GL_SMOOTH);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.Disable(GL_POLYGON_OFFSET_LINE);
    gl.Disable(GL_POLYGON_OFFSET_POINT);
    gl.ClearDepth(1.0);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Enable(GL_BLEND);
    gl.Disable(GL_ALPHA_TEST);
    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_DEPTH_TEST);
    gl.FrontFace(GL_CCW);
    gl.CullFace(GL_BACK);
    gl.Enable(GL_CULL_FACE);
    gl.ClearColor(clearColour_.red, clearColour_.green, clearColour_.blue, clearColour_.alpha);
    DisableLights(gl);
    gl.Enable(GL_NORMALIZE);
    gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl.Disable(GL_FOG);
    gl.Hint(GL_FOG_HINT, GL_FASTEST);

    struct Stack {
        GLenum depthQuery;
        GLenum mode;
    };
    const Stack stacks[] = {{GL_PROJECTION_STACK_DEPTH, GL_PROJECTION},
                            {GL_MODELVIEW_STACK_DEPTH, GL_MODELVIEW},
                            {GL_TEXTURE_STACK_DEPTH, GL_TEXTURE},
                            {kColourMatrixStackDepth, kColourMatrixMode}};
    // Brings each matrix stack back to a single identity matrix, so pushes left unbalanced by
    // earlier drawing do not pile up. The matrix mode stays at the last stack reset, so later code
    // must select its own, as ARScene::Apply does.
    for (const Stack& stack : stacks) {
        // Errors left by earlier calls would read as this query's; a bounded drain.
        for (int i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i) {
        }
        GLint depth = 1;
        gl.GetIntegerv(stack.depthQuery, &depth);
        if (gl.GetError() != GL_NO_ERROR || depth < 1) {
            continue; // a stack this GL does not have (the colour matrix without the imaging subset)
        }
        gl.MatrixMode(stack.mode);
        // A depth of 3 pops twice, at levels 3 and 2; popping the last matrix would be a GL error.
        for (GLint level = std::min(depth, kMaxStackDepth); level > 1; --level) {
            gl.PopMatrix();
        }
        gl.LoadIdentity();
    }
}

void ARRenderer::Render(ARScene* scene, const ARRectangle& rectangle, int t) {
    if (!scene) {
        return;
    }
    const Gl::Api& gl = Gl::GetApi();
    // A rectangle of 400 by 200 with a pixel aspect of 1 gives 2.0; a zero height falls back to 1
    // instead of dividing by zero.
    float aspect = rectangle.size.height != 0
                       ? static_cast<float>(rectangle.size.width) / static_cast<float>(rectangle.size.height)
                       : 1.0f;
    aspect *= pixelAspect_;
    aspect_ = aspect;
    const int32_t viewportY = GlY(rectangle);
    currentScene_ = scene;
    currentTime_ = t;
    ResetState();
    scene->BeginFrame(t);

    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Viewport(rectangle.position.x, viewportY, rectangle.size.width, rectangle.size.height);
    // The camera needs the aspect before scene->Apply, which applies the camera.
    if (ARCamera* camera = scene->GetCamera()) {
        camera->SetAspect(aspect);
    }
    currentOpacity_ = scene->GetEffectiveOpacity();

    gl.DepthMask(GL_TRUE);
    gl.DepthFunc(GL_LEQUAL);
    gl.Enable(GL_DEPTH_TEST);
    // The first pass lets through only fragments with alpha exactly 1 and writes their depth, so
    // the second pass can be hidden behind them.
    gl.AlphaFunc(GL_EQUAL, 1.0f);
    gl.Enable(GL_ALPHA_TEST);
    DisableLights(gl);
    // Zeroed before the pass, so a non-zero value afterwards comes from this frame's drawing.
    translucentArray_ = 0;
    scene->Apply(t);

    // A second application draws the same arrays with the same values at `t`.
    if (translucentArray_) {
        gl.AlphaFunc(GL_LESS, 1.0f);
        gl.Enable(GL_ALPHA_TEST);
        gl.DepthFunc(GL_LEQUAL);
        // Translucent fragments are tested against the opaque depth but do not write their own, so
        // they do not cut each other out. They still blend in drawing order, which is why
        // ARScene::Apply sorts its models for this pass.
        gl.DepthMask(GL_FALSE);
        gl.Enable(GL_DEPTH_TEST);
        if (noDepthTestForBlend_) {
            gl.Disable(GL_DEPTH_TEST);
        }
        DisableLights(gl);
        applyingTranslucent_ = 1;
        scene->Apply(t);
        applyingTranslucent_ = 0;
        // Depth writes go back on for whatever draws or clears next.
        gl.DepthMask(GL_TRUE);
    }
    scene->EndPass(t);

    gl.PolygonOffset(0.0f, 0.0f);
    gl.Disable(GL_POLYGON_OFFSET_FILL);
    gl.Disable(GL_POLYGON_OFFSET_LINE);
    gl.Disable(GL_POLYGON_OFFSET_POINT);
    currentScene_ = nullptr;
    InvalidateFrameClock();
    // Blocks until GL has completed the commands, so the drawing is finished when Render returns.
    gl.Finish();
}

} // namespace Velmora
