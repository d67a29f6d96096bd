// The engine's flat interface and its user count.
#include "EngineApi.h"

#include "ptScene3DEngine/ARBufferedImageTexture.h"
#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/AREngineShared.h"
#include "ptScene3DEngine/ARImage.h"
#include "ptScene3DEngine/ARImageTexture.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARModel.h"
#include "ptScene3DEngine/ARMovieTexture.h"
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARRenderer.h"
#include "ptScene3DEngine/ARRotationf.h"
#include "ptScene3DEngine/ARScalingf.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARSceneManager.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARTextTexture.h"
#include "ptScene3DEngine/ARTimer.h"
#include "ptScene3DEngine/ARTransformationSRT.h"
#include "ptScene3DEngine/ARTranslationf.h"

#include "OpenGL/GlApi.h"
#include "TBaseU/TAutoLock.h"

#include <cmath>
#include <map>
#include <utility>

namespace Velmora {

namespace {

// Changed only by Init and Quit, which ARInitializer calls under its own lock.
unsigned g_startCount = 0;
// What SetSceneInteger and SetSceneReal stored, by scene; under the engine lock.
std::map<ARScene*, std::pair<int, float>>& SceneValues() {
    // Built on first use. An entry made by operator[] starts as 0 and 0.0f, so storing one half of
    // the pair leaves the other at zero until it is set too.
    static std::map<ARScene*, std::pair<int, float>> values;
    return values;
}

// Holds the engine-wide lock from construction to the end of the scope. Entry points declare it
// first, so their null checks, lookups and engine calls all run as one step. The helper templates
// take it themselves, which is why thin wrappers such as FindMaterial and CreateImageTexture do
// not.
class EngineLock {
public:
    EngineLock() : hold_(&GetEngineLock()) {}

private:
    TAutoLock hold_;
};

void Init() {
    ++g_startCount;
}

// Tears the engine down only when the last start is undone: a count of 2 drops to 1 and returns, a
// count of 1 drops to 0 and goes on.
void Quit() {
    // The zero test must come first. It stops a surplus call from wrapping the unsigned count
    // round to its largest value.
    if (g_startCount == 0 || --g_startCount != 0) {
        return;
    }
    // Scenes and registered objects go before the renderer, because their destruction may still
    // need it.
    ARSceneManager::DestroyInstance();
    ARObjectManager::DestroyInstance();
    SceneValues().clear();
    ARRenderer::DestroyInstance();
    // Destroying the renderer's objects may have asked for a renderer again.
    ARRenderer::DestroyInstance();
}

void SetViewport(int surfaceWidth, int surfaceHeight, int x, int y, int width, int height) {
    EngineLock hold;
    // Callers measure y from the top of the surface, while OpenGL measures from the bottom. With a
    // surface 600 high, a viewport 200 high at y 50 starts at 600 - 200 - 50 = 350.
    Gl::GetApi().Viewport(x, surfaceHeight - height - y, width, height);
    ARRenderer::GetInstance()->SetSurfaceSize(ARDimension(surfaceWidth, surfaceHeight));
}

ARScene* LoadScene(const char* path) {
    EngineLock hold;
    return path ? ARSceneManager::Instance()->LoadScene(ARString(path)) : nullptr;
}

void SetSceneOpacity(ARScene* scene, float opacity) {
    EngineLock hold;
    if (scene) {
        scene->SetOpacity(opacity);
    }
}

void SetSceneInteger(ARScene* scene, int value) {
    EngineLock hold;
    if (scene) {
        // Negative values are stored as 0. Only the integer half changes; a real stored earlier
        // for this scene stays.
        SceneValues()[scene].first = value < 0 ? 0 : value;
    }
}

void SetSceneReal(ARScene* scene, float value) {
    EngineLock hold;
    if (scene) {
        SceneValues()[scene].second = value < 0.0f ? 0.0f : value;
    }
}

// Fills both stored values of a scene from one duration, replacing whatever SetSceneInteger and
// SetSceneReal put there. GetSceneInteger and GetSceneReal read the results back.
void SetSceneTiming(ARScene* scene, int milliseconds, float factor) {
    EngineLock hold;
    ARTimer* timer = scene ? scene->GetTimer() : nullptr;
    // Written as a negated comparison so that a NaN frame rate is refused along with a negative
    // one; a plain "less than zero" test would let NaN through.
    if (!timer || !(timer->GetFrameRate() >= 0.0f)) {
        return;
    }
    // The fraction is cut off, not rounded: 1500 milliseconds with a factor of 0.025 give 37.5,
    // stored as 37.
    const float whole = std::trunc(static_cast<float>(milliseconds) * factor);
    const float real = static_cast<float>(milliseconds) / (timer->GetFrameRate() * 0.001f);
    auto& values = SceneValues()[scene];
    values.first = whole < 0.0f ? 0 : static_cast<int>(whole);
    // With a frame rate of zero and zero milliseconds the division above is 0 / 0, which is NaN.
    // That case is stored as 0, like a negative result.
    values.second = real < 0.0f || std::isnan(real) ? 0.0f : real;
}

const char* GetObjectName(ARObject* object) {
    EngineLock hold;
    return object ? object->GetName().GetText() : "";
}

void DeleteObject(ARScene* scene, ARContainer* object) {
    EngineLock hold;
    if (!scene) {
        return;
    }
    // A null object or the scene itself drops the stored values. They are keyed by address, so an
    // entry left behind would be picked up by a later scene allocated at the same place. Deleting
    // any other object keeps them.
    if (!object || object == scene) {
        SceneValues().erase(scene);
    }
    ARScene::DeleteObject(scene, object);
}

// Looks up a scene object by name and exact purpose of T: the class is passed as a type_info, and
// the static_cast relies on the scene returning only objects that match it. A null result stays
// null through the cast.
template <class T> T* FindOfClass(ARScene* scene, const char* name) {
    EngineLock hold;
    if (!scene || !name) {
        return nullptr;
    }
    return static_cast<T*>(scene->FindObjectOfClass(typeid(T), ARString(name)));
}

ARMaterial* FindMaterial(ARScene* scene, const char* name) {
    return FindOfClass<ARMaterial>(scene, name);
}
ARModel* FindModel(ARScene* scene, const char* name) {
    return FindOfClass<ARModel>(scene, name);
}
ARCamera* FindCamera(ARScene* scene, const char* name) {
    return FindOfClass<ARCamera>(scene, name);
}

ARTimer* GetSceneTimer(ARScene* scene) {
    EngineLock hold;
    return scene ? scene->GetTimer() : nullptr;
}

void RestartTimer(ARTimer* timer) {
    EngineLock hold;
    if (timer) {
        // The start time comes from the frame clock, the same source GetEngineTime reports, so
        // timers restarted on one clock value begin together.
        timer->Restart(GetFrameClock());
    }
}

void SetTimerPeriod(ARTimer* timer, int milliseconds) {
    EngineLock hold;
    // A period of zero is ignored and the timer keeps its former one. Negative values are passed
    // on.
    if (timer && milliseconds != 0) {
        timer->SetPeriod(static_cast<float>(milliseconds));
    }
}

int GetTimerPeriod(ARTimer* timer) {
    EngineLock hold;
    return timer ? static_cast<int>(timer->GetPeriod()) : 0;
}

void SetTimerPosition(ARTimer* timer, float position) {
    EngineLock hold;
    if (timer) {
        timer->HoldAt(position);
    }
}

void ReleaseTimerPosition(ARTimer* timer) {
    EngineLock hold;
    if (timer) {
        timer->ReleaseHold();
    }
}

float GetTimerProgress(ARTimer* timer) {
    EngineLock hold;
    return timer ? timer->GetProgress() : 0.0f;
}

int GetTimerTime(ARTimer* timer) {
    EngineLock hold;
    // Progress is a fraction of the period: 0.25 of a 2000 millisecond period gives 500. The rest
    // is cut off.
    return timer ? static_cast<int>(timer->GetProgress() * timer->GetPeriod()) : 0;
}

// Frame numbers start at 1. At 25 frames per second and a 2000 millisecond period, progress 0
// gives frame 1 and progress 0.5 gives 25 + 1 = 26.
int GetTimerFrame(ARTimer* timer) {
    EngineLock hold;
    if (!timer) {
        return 0;
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so a small floating-point error just
    // below a whole number does not lose a frame.
    return static_cast<int>(timer->GetProgress() * timer->GetFrameRate() * timer->GetPeriod() * 0.001f + 0.5f) + 1;
}

// Counts both end frames: 25 frames per second over 2000 milliseconds give 50 + 1 = 51, the number
// GetTimerFrame reports at progress 1. Keep the rounding of the two functions alike, or the last
// frame and the count drift apart.
int GetTimerFrameCount(ARTimer* timer) {
    EngineLock hold;
    if (!timer) {
        return 0;
    }
    return static_cast<int>(timer->GetFrameRate() * timer->GetPeriod() * 0.001f + 0.5f) + 1;
}

float GetTimerFrameRate(ARTimer* timer) {
    EngineLock hold;
    return timer ? timer->GetFrameRate() : 0.0f;
}

int GetTimerFrameDuration(ARTimer* timer) {
    EngineLock hold;
    // Guards the division below; a timer without a frame rate reports a duration of 0.
    if (!timer || timer->GetFrameRate() == 0.0f) {
        return 0;
    }
    // Whole milliseconds, cut off: 30 frames per second give 33.
    return static_cast<int>(1000.0f / timer->GetFrameRate());
}

void SetMaterialDiffuse(ARMaterial* material, float red, float green, float blue, float alpha) {
    EngineLock hold;
    if (material) {
        material->SetDiffuse(ARColorf(red, green, blue, alpha));
    }
}

void SetSceneTexture(ARScene* scene, ARTexture* texture) {
    EngineLock hold;
    if (scene && texture) {
        scene->SetSceneTexture(texture);
    }
}

// The picture is optional and can be supplied later through SetTexturePicture or
// UpdateBufferedImageTexture. The new texture is registered with ARObjectManager, whose instance
// Quit destroys, and the caller gets the plain pointer.
ARBufferedImageTexture* CreateBufferedImageTexture(const char* name, ARImage* picture) {
    EngineLock hold;
    auto* texture = new ARBufferedImageTexture();
    texture->SetName(ARString(name ? name : ""));
    if (picture) {
        texture->SetPicture(picture);
    }
    ARObjectManager::Instance()->Register(texture);
    return texture;
}

void SetTexturePicture(ARTexture* texture, ARImage* picture) {
    EngineLock hold;
    // The cast yields null both for a null texture and for one of another class, so either makes
    // the call do nothing.
    if (auto* buffered = dynamic_cast<ARBufferedImageTexture*>(texture); buffered && picture) {
        buffered->SetPicture(picture);
    }
}

// Takes the size before the kind, whereas CreateImage and UpdateImage take the kind first. All are
// ints, so a mix-up compiles.
void UpdateBufferedImageTexture(ARTexture* texture, const void* pixels, int width, int height, int kind, int flag) {
    EngineLock hold;
    auto* buffered = dynamic_cast<ARBufferedImageTexture*>(texture);
    // An unknown kind drops the whole update here, while the ARImage functions turn it into 0
    // through PictureKind.
    if (buffered && kind >= 0 && kind <= 3) {
        buffered->SetPixels(pixels, kind, ARDimension(width, height), flag != 0);
    }
}

void BindTextureByName(ARScene* scene, ARTexture* texture, const char* name) {
    EngineLock hold;
    if (scene && texture) {
        scene->BindTextureByName(texture, name);
    }
}

// Fills entry 30 of the function table, counting Init as 0, so that the entries after it keep
// their positions.
int Reserved30() {
    EngineLock hold;
    return 0;
}

ARTextTexture* CreateTextTexture(const char* name, const char* text, int fontSize, float textRed, float textGreen,
                                 float textBlue, float backRed, float backGreen, float backBlue,
                                 const char* fontFace) {
    EngineLock hold;
    auto* texture = new ARTextTexture();
    texture->SetName(ARString(name ? name : ""));
    texture->SetText(ARString(text ? text : ""));
    texture->SetFontSize(fontSize);
    texture->SetTextColour(ARColorf(textRed, textGreen, textBlue, 1.0f));
    texture->SetBackgroundColour(ARColorf(backRed, backGreen, backBlue, 1.0f));
    // The font face travels through SetSource, the same setter that receives the source of image
    // and movie textures.
    texture->SetSource(ARString(fontFace ? fontFace : ""));
    ARObjectManager::Instance()->Register(texture);
    return texture;
}

// Shared body of the image and movie texture creators, which differ only in the class. Null
// strings become empty ones, since ARString is built from them at once.
template <class T> T* CreateSourced(const char* name, const char* source) {
    EngineLock hold;
    auto* texture = new T();
    texture->SetName(ARString(name ? name : ""));
    texture->SetSource(ARString(source ? source : ""));
    ARObjectManager::Instance()->Register(texture);
    return texture;
}

ARImageTexture* CreateImageTexture(const char* name, const char* source) {
    return CreateSourced<ARImageTexture>(name, source);
}
ARMovieTexture* CreateMovieTexture(const char* name, const char* source) {
    return CreateSourced<ARMovieTexture>(name, source);
}

// Keeps 1 to 3 and maps everything else to 0: 3 stays 3, while 4 and -1 become 0.
int PictureKind(int kind) {
    return kind >= 1 && kind <= 3 ? kind : 0;
}

ARImage* CreateImage(const void* pixels, int kind, int width, int height, int flag) {
    EngineLock hold;
    auto* picture = new ARImage(static_cast<const uint8_t*>(pixels), PictureKind(kind), ARDimension(width, height),
                                flag != 0);
    ARObjectManager::Instance()->Register(picture);
    return picture;
}

void UpdateImage(ARImage* picture, const void* pixels, int kind, int width, int height, int flag) {
    EngineLock hold;
    if (picture) {
        picture->SetPixels(static_cast<const uint8_t*>(pixels), PictureKind(kind), ARDimension(width, height),
                           flag != 0);
    }
}

void SetMaterialTexture(ARMaterial* material, ARTexture* texture) {
    EngineLock hold;
    if (!material) {
        return;
    }
    // A material without an owner, or whose owner is not an ARScene, is left unchanged. Otherwise
    // the texture joins the owner's scene before the material refers to it.
    if (auto* scene = dynamic_cast<ARScene*>(material->GetOwnerScene())) {
        scene->AddObject(texture);
        material->SetTexture(texture, 0);
    }
}

// Runs a setter on the model's transformation while the engine lock is held, so the lambdas passed
// in need no lock of their own. A null model or one without a transformation is skipped.
template <class Setter> void WithTransformation(ARModel* model, const Setter& set) {
    EngineLock hold;
    if (model && model->GetTransformation()) {
        set(*model->GetTransformation());
    }
}

void SetModelScaling(ARModel* model, float x, float y, float z) {
    WithTransformation(model, [&](ARTransformationSRT& srt) { srt.SetScaling(ARScalingf(x, y, z)); });
}
void SetModelRotation(ARModel* model, float x, float y, float z) {
    WithTransformation(model, [&](ARTransformationSRT& srt) { srt.SetRotation(ARRotationf(x, y, z)); });
}
void SetModelTranslation(ARModel* model, float x, float y, float z) {
    WithTransformation(model, [&](ARTransformationSRT& srt) { srt.SetTranslation(ARTranslationf(x, y, z)); });
}

// The renderer method is a template argument, so each instantiation is an ordinary function whose
// address fits a table entry. A lambda capturing the method could not be stored there.
template <void (ARRenderer::*Clear)(const ARRectangle&)> void ClearEntry(int x, int y, int width, int height) {
    EngineLock hold;
    (ARRenderer::GetInstance()->*Clear)(ARRectangle(x, y, width, height));
}

void SetPixelAspect(float factor) {
    EngineLock hold;
    ARRenderer::GetInstance()->SetPixelAspect(factor);
}

int GetEngineTime() {
    EngineLock hold;
    return static_cast<int>(GetFrameClock());
}

void RenderScene(ARScene* scene, int x, int y, int width, int height, int frame) {
    EngineLock hold;
    if (!scene) {
        return;
    }
    ARRenderer::GetInstance()->Render(scene, ARRectangle(x, y, width, height), frame);
    // Waits until OpenGL has completed the drawing, so the frame is finished when the call
    // returns. The engine lock is held during the wait.
    Gl::GetApi().Finish();
}

void Nothing() {
    EngineLock hold;
}

void SetNoDepthTestForBlend(uint8_t flag) {
    EngineLock hold;
    ARRenderer::GetInstance()->SetNoDepthTestForBlend(flag != 0);
}

void SetSceneCullFaces(ARScene* scene, uint8_t flag) {
    EngineLock hold;
    if (scene) {
        scene->SetCullFaces(flag != 0);
    }
}

void SetModelVisible(ARModel* model, uint8_t flag) {
    EngineLock hold;
    if (model) {
        model->SetVisible(flag != 0);
    }
}

void SetObjectEnabled(ARContainer* object, int value) {
    EngineLock hold;
    if (object) {
        // Only the low byte counts and it must be exactly 1: 1 and 257 enable the object, 2 and
        // 256 disable it. The uint8_t flags above differ, taking any nonzero value as true.
        object->SetEnabled((value & 0xFF) == 1);
    }
}

// Searches by name alone, without the class filter of FindOfClass, so the result may be of any
// class derived from ARContainer.
ARContainer* FindObject(ARScene* scene, const char* name) {
    EngineLock hold;
    return scene && name ? scene->FindObjectByName(ARString(name)) : nullptr;
}

void InvalidateEngineTime() {
    InvalidateFrameClock();
}

} // namespace

// The table is filled by position, so its order must match the fields of EngineApi. Swapping
// entries with equal signatures, such as GetTimerFrame and GetTimerFrameCount, compiles without
// complaint and calls the wrong function. Every call returns the same static table.
const EngineApi& GetEngineApi() {
    static const EngineApi api = {
        &Init,
        &Quit,
        &SetViewport,
        &LoadScene,
        &SetSceneOpacity,
        &SetSceneInteger,
        &SetSceneReal,
        &SetSceneTiming,
        &GetObjectName,
        &DeleteObject,
        &FindMaterial,
        &FindModel,
        &GetSceneTimer,
        &RestartTimer,
        &SetTimerPeriod,
        &GetTimerPeriod,
        &SetTimerPosition,
        &ReleaseTimerPosition,
        &GetTimerProgress,
        &GetTimerTime,
        &GetTimerFrame,
        &GetTimerFrameCount,
        &GetTimerFrameRate,
        &GetTimerFrameDuration,
        &SetMaterialDiffuse,
        &SetSceneTexture,
        &CreateBufferedImageTexture,
        &SetTexturePicture,
        &UpdateBufferedImageTexture,
        &BindTextureByName,
        &Reserved30,
        &CreateTextTexture,
        &CreateImageTexture,
        &CreateMovieTexture,
        &CreateImage,
        &UpdateImage,
        &SetMaterialTexture,
        &SetModelScaling,
        &SetModelRotation,
        &SetModelTranslation,
        &FindCamera,
        &ClearEntry<&ARRenderer::ClearRect>,
        &ClearEntry<&ARRenderer::ClearDepthRect>,
        &ClearEntry<&ARRenderer::ClearColourRect>,
        &SetPixelAspect,
        &GetEngineTime,
        &RenderScene,
        &Nothing,
        &Nothing,
        &SetNoDepthTestForBlend,
        &SetSceneCullFaces,
        &SetModelVisible,
        &SetObjectEnabled,
        &FindObject,
        &InvalidateEngineTime,
    };
    return api;
}

// Counts Init calls not yet undone by Quit, which is not the number of Acquire calls: three on a
// fresh ARInitializer raise it by one.
unsigned GetEngineStartCount() {
    return g_startCount;
}

int GetSceneInteger(ARScene* scene) {
    EngineLock hold;
    // Uses find instead of operator[] so that asking about an unknown scene adds no entry. Such a
    // scene reads as 0, just like one that stored 0.
    const auto found = SceneValues().find(scene);
    return found == SceneValues().end() ? 0 : found->second.first;
}

float GetSceneReal(ARScene* scene) {
    EngineLock hold;
    const auto found = SceneValues().find(scene);
    return found == SceneValues().end() ? 0.0f : found->second.second;
}

// Only the step from 0 to 1 starts the engine. The lock is held across Init, so a second caller
// cannot get its count back before the start is complete. Returns the new count.
int ARInitializer::Acquire() {
    TAutoLock hold(&lock_);
    if (count_.load() == 0) {
        GetEngineApi().Init();
    }
    return ++count_;
}

int ARInitializer::Release() {
    TAutoLock hold(&lock_);
    // A release without a matching acquire returns 0 and leaves the count alone, so it never goes
    // negative and Quit is not called twice.
    if (count_.load() <= 0) {
        return 0;
    }
    // Going from 2 to 1 returns 1 and leaves the engine running; going from 1 to 0 calls Quit
    // while the lock still keeps a new Acquire out.
    if (--count_ == 0) {
        GetEngineApi().Quit();
        return 0;
    }
    return count_.load();
}

// Hands out the table without starting the engine; that takes an Acquire.
const EngineApi& ARInitializer::GetApi() {
    TAutoLock hold(&lock_);
    return GetEngineApi();
}

} // namespace Velmora
