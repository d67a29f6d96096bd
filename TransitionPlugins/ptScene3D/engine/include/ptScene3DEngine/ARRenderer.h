// The process's renderer: draws a scene into a rectangle of the current GL surface, each frame in an
// opaque application (alpha exactly 1, depth written) and a translucent one (alpha below 1, blended,
// no depth written, models back to front); publishes the scene and its opacity while it draws; and
// clears rectangles of the surface.
#pragma once

#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARDimension.h"
#include "ptScene3DEngine/ARObject.h"
#include "ptScene3DEngine/ARRectangle.h"

#include <GL/gl.h>

#include <cstdint>

namespace Velmora {

class ARScene;

class ARRenderer : public ARObject {
public:
    static constexpr int kTypeId = HashTypeName("iARRenderer");

    // The renderer, made on the first call.
    static ARRenderer* GetInstance();
    // Destroys the renderer; the next GetInstance makes a new one.
    static void DestroyInstance();

    ARRenderer(const ARRenderer&) = delete;
    ARRenderer& operator=(const ARRenderer&) = delete;

    int GetTypeId() const override { return kTypeId; }

    // The drawing surface's size; rectangles are given from its top left.
    void SetSurfaceSize(const ARDimension& size);
    const ARDimension& GetSurfaceSize() const { return surfaceSize_; }
    // Multiplied into the camera's aspect ratio.
    void SetPixelAspect(float pixelAspect) { pixelAspect_ = pixelAspect; }
    // When set, the translucent application runs without depth test.
    void SetNoDepthTestForBlend(bool noDepthTest) { noDepthTestForBlend_ = noDepthTest ? 1 : 0; }
    // The scene being rendered (null outside Render) and its effective opacity.
    ARScene* GetCurrentScene() const { return currentScene_; }
    float GetCurrentOpacity() const { return currentOpacity_; }
    int GetCurrentTime() const { return currentTime_; }
    // Told by a model, while it draws, that an array may give fragments alpha below 1; the
    // translucent application runs only when the opaque one was told so, as otherwise its alpha test
    // would let nothing through.
    void NoteTranslucentArray() { translucentArray_ = 1; }
    // True while the translucent application runs: an array of alpha 1 throughout is not sent again.
    bool IsApplyingTranslucent() const { return applyingTranslucent_ != 0; }

    // Scissored clears of colour and depth, of depth and of colour.
    void ClearRect(const ARRectangle& rectangle);
    void ClearDepthRect(const ARRectangle& rectangle);
    void ClearColourRect(const ARRectangle& rectangle);
    // Renders `scene` into `rectangle` (from the surface's top left) for frame `t`; nothing for a null
    // scene, and a scene without camera or timer draws nothing.
    void Render(ARScene* scene, const ARRectangle& rectangle, int t);
    // The GL state every render starts from.
    void ResetState();

private:
    ARRenderer() = default;

    // GL's y of a rectangle given from the top.
    int32_t GlY(const ARRectangle& rectangle) const;
    void Clear(const ARRectangle& rectangle, GLbitfield mask, bool depthMask);

    int32_t currentTime_ = -1;
    float aspect_ = 1.0f;
    ARScene* currentScene_ = nullptr;
    float currentOpacity_ = 1.0f;
    ARDimension surfaceSize_;
    ARColorf clearColour_{0.0f, 0.0f, 0.0f, 1.0f};
    float pixelAspect_ = 1.0f;
    uint8_t noDepthTestForBlend_ = 0;
    uint8_t translucentArray_ = 0;
    uint8_t applyingTranslucent_ = 0;
};

} // namespace Velmora
