// The 3-D engine's flat interface: a table of 55 plain functions in a fixed slot order, all but Init,
// Quit and InvalidateEngineTime run under the engine lock, and ARInitializer, which counts the table's
// users so that the first one starts the engine and the last one stops it.
#pragma once

#include "TBaseU/TCriticalSection.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

class ARBufferedImageTexture;
class ARCamera;
class ARContainer;
class ARImage;
class ARImageTexture;
class ARMaterial;
class ARModel;
class ARMovieTexture;
class ARObject;
class ARScene;
class ARTextTexture;
class ARTexture;
class ARTimer;

// A null object makes an entry do nothing (or answer null, 0 or ""); no entry reports an error any
// other way.
struct EngineApi {
    void (*Init)();                                                                          // 0
    void (*Quit)();                                                                          // 1
    void (*SetViewport)(int surfaceWidth, int surfaceHeight, int x, int y, int width, int height);
    ARScene* (*LoadScene)(const char* path);                                                 // 3
    void (*SetSceneOpacity)(ARScene* scene, float opacity);
    void (*SetSceneInteger)(ARScene* scene, int value);
    void (*SetSceneReal)(ARScene* scene, float value);
    void (*SetSceneTiming)(ARScene* scene, int milliseconds, float factor);
    const char* (*GetObjectName)(ARObject* object);                                          // 8
    void (*DeleteObject)(ARScene* scene, ARContainer* object);
    ARMaterial* (*FindMaterial)(ARScene* scene, const char* name);
    ARModel* (*FindModel)(ARScene* scene, const char* name);
    ARTimer* (*GetSceneTimer)(ARScene* scene);                                               // 12
    void (*RestartTimer)(ARTimer* timer);
    void (*SetTimerPeriod)(ARTimer* timer, int milliseconds);
    int (*GetTimerPeriod)(ARTimer* timer);
    void (*SetTimerPosition)(ARTimer* timer, float position);                                // 16
    void (*ReleaseTimerPosition)(ARTimer* timer);
    float (*GetTimerProgress)(ARTimer* timer);
    int (*GetTimerTime)(ARTimer* timer);
    int (*GetTimerFrame)(ARTimer* timer);                                                    // 20
    int (*GetTimerFrameCount)(ARTimer* timer);
    float (*GetTimerFrameRate)(ARTimer* timer);
    int (*GetTimerFrameDuration)(ARTimer* timer);
    void (*SetMaterialDiffuse)(ARMaterial* material, float red, float green, float blue, float alpha);
    void (*SetSceneTexture)(ARScene* scene, ARTexture* texture);                             // 25
    ARBufferedImageTexture* (*CreateBufferedImageTexture)(const char* name, ARImage* picture);
    void (*SetTexturePicture)(ARTexture* texture, ARImage* picture);
    void (*UpdateBufferedImageTexture)(ARTexture* texture, const void* pixels, int width, int height, int kind,
                                       int flag);                                            // 28
    void (*BindTextureByName)(ARScene* scene, ARTexture* texture, const char* name);
    int (*Reserved30)();
    ARTextTexture* (*CreateTextTexture)(const char* name, const char* text, int fontSize, float textRed,
                                        float textGreen, float textBlue, float backRed, float backGreen,
                                        float backBlue, const char* fontFace);
    ARImageTexture* (*CreateImageTexture)(const char* name, const char* source);            // 32
    ARMovieTexture* (*CreateMovieTexture)(const char* name, const char* source);
    ARImage* (*CreateImage)(const void* pixels, int kind, int width, int height, int flag);
    void (*UpdateImage)(ARImage* picture, const void* pixels, int kind, int width, int height, int flag);
    void (*SetMaterialTexture)(ARMaterial* material, ARTexture* texture);                    // 36
    void (*SetModelScaling)(ARModel* model, float x, float y, float z);
    void (*SetModelRotation)(ARModel* model, float x, float y, float z);
    void (*SetModelTranslation)(ARModel* model, float x, float y, float z);
    ARCamera* (*FindCamera)(ARScene* scene, const char* name);                               // 40
    void (*ClearColorAndDepth)(int x, int y, int width, int height);
    void (*ClearDepth)(int x, int y, int width, int height);
    void (*ClearColor)(int x, int y, int width, int height);
    void (*SetPixelAspect)(float factor);                                                    // 44
    int (*GetEngineTime)();
    void (*RenderScene)(ARScene* scene, int x, int y, int width, int height, int frame);
    void (*Reserved47)();
    void (*Reserved48)();                                                                    // 48
    void (*SetNoDepthTestForBlend)(uint8_t flag);
    void (*SetSceneCullFaces)(ARScene* scene, uint8_t flag);
    void (*SetModelVisible)(ARModel* model, uint8_t flag);
    void (*SetObjectEnabled)(ARContainer* object, int value);                                // 52
    ARContainer* (*FindObject)(ARScene* scene, const char* name);
    void (*InvalidateEngineTime)();                                                          // 54
};

// The process's table, made on the first call.
const EngineApi& GetEngineApi();
// How many starts the engine has had that no stop has matched (0 while it is stopped).
unsigned GetEngineStartCount();
// What SetSceneInteger and SetSceneReal stored for `scene` (0 when nothing was).
int GetSceneInteger(ARScene* scene);
float GetSceneReal(ARScene* scene);

// Counts the users of the engine: the first Acquire starts it, the Release that brings the count to 0
// stops it (and destroys every object the engine owns). Its destruction does not stop the engine.
class ARInitializer {
public:
    ARInitializer() = default;
    ARInitializer(const ARInitializer&) = delete;
    ARInitializer& operator=(const ARInitializer&) = delete;
    virtual ~ARInitializer() = default;

    // The count after the call.
    int Acquire();
    // 0 when the engine was stopped, else the count after the call.
    int Release();
    const EngineApi& GetApi();
    int GetCount() const { return count_.load(); }

private:
    std::atomic<int> count_{0};
    TCriticalSection lock_;
};

} // namespace Velmora
