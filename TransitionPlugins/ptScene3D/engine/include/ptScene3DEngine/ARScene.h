// One 3-D scene: every object the scene builder made, lists of them by kind, the active camera, the fog,
// the timer, the ambient light, face culling and a root model of its own. Applied twice a frame by the
// renderer: the first application draws the models in list order and sorts those with a mesh by eye
// distance, the second (same frame number) draws them back to front.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARColorf.h"
#include "ptScene3DEngine/ARContainer.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARVector4f.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace Velmora {

class ARCamera;
class ARFog;
class ARLight;
class ARMaterial;
class ARModel;
class ARTexture;
class ARTimer;
class ARTransformationSRT;

// "MDL-AR_MODEL_ROOT" and "SRT-AR_MODEL_ROOT": the names of every scene's root model and of its
// transformation.
const ARString& GetRootModelName();
const ARString& GetRootTransformationName();

class ARScene : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARScene");

    // Makes the root model (invisible, no parent) and its transformation.
    ARScene();
    // Destroys the root model and its transformation; the listed objects are the registry's.
    ~ARScene() override;
    ARScene(const ARScene&) = delete;
    ARScene& operator=(const ARScene&) = delete;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARScene"); }
    // While enabled, on every object of the objects list.
    void BeginFrame(int t) override;
    void EndPass(int t) override;
    // Draws the scene for frame `t`; a second application with the same `t` draws the sorted models
    // only. Without a timer or a camera nothing is drawn.
    void Apply(int t) override;

    // Owns nothing it lists: each object is registered with the object registry. Null and an object
    // already listed are ignored.
    void AddObject(ARContainer* object);
    // As AddObject, with a model, matrix-stack marker, light or material placed right after `anchor`
    // in its list (a model or material whose anchor is not listed stays out of that list; a light is
    // appended); a camera added so does not become the active one.
    void InsertObjectAfter(ARContainer* anchor, ARContainer* object);
    // Takes the object out of every list; it is not destroyed.
    void RemoveObject(ARContainer* object);
    // Takes every object of kind `typeId` named `name` out of the scene.
    void RemoveObjects(int typeId, const ARString& name);
    // Null when nothing matches.
    ARContainer* FindObject(int typeId, const ARString& name);
    // By dynamic type: a subclass does not match its base.
    ARContainer* FindObjectOfClass(const std::type_info& type, const ARString& name);
    ARContainer* FindObjectByName(const ARString& name);
    // The objects of exactly `type`, in list order, with the root model (ARModel) or its transformation
    // (ARTransformationSRT) last; valid until the next call.
    ARArray<ARContainer*>* CollectObjectsOfClass(const std::type_info& type);

    // Not owned (the registry owns it).
    void SetTimer(ARTimer* timer) { timer_ = timer; }
    ARTimer* GetTimer() const { return timer_; }
    ARCamera* GetCamera() const { return camera_; }
    ARFog* GetFog() const { return fog_; }
    ARArray<ARContainer*>* GetModels() { return &models_; }
    ARArray<ARLight*>& GetLights() { return lights_; }
    ARArray<ARMaterial*>& GetMaterials() { return materials_; }
    ARArray<ARContainer*>& GetObjects() { return objects_; }
    ARModel* GetRootModel() const { return rootModel_.get(); }
    // The models of the last new frame with a mesh, back to front; empty when one of them is skinned.
    const std::vector<ARModel*>& GetSortedModels() const { return sortedModels_; }
    int GetLastFrame() const { return lastFrame_; }

    void SetBaseFolder(const ARString& folder);
    // Null before the first SetBaseFolder.
    ARString* GetBaseFolder() const { return baseFolder_.get(); }
    // Clamped to 0..1.
    void SetOpacity(float opacity);
    float GetOpacity() const { return opacity_; }
    void SetCullFaces(bool cull) { cullFaces_ = cull ? 1 : 0; }
    bool GetCullFaces() const { return cullFaces_ != 0; }
    void SetAmbientColour(const ARColorf& colour);
    const ARColorf& GetAmbientColour() const { return ambientColour_; }
    // Colour scale alpha x opacity + colour offset alpha, clamped to 0..1.
    float GetEffectiveOpacity() const;

    // The colour adjustment that materials and vertex colours take while the scene renders.
    const ARVector4f& GetColourScale() const { return colourScale_; }
    const ARVector4f& GetColourOffset() const { return colourOffset_; }
    float GetColourAngle() const { return colourAngle_; }
    float GetColourFactor() const { return colourFactor_; }

    // The scene's objects handed to `texture` (the scene lists the texture): every material's slot 0,
    // or only those showing a texture whose source is `name`. Nothing for a null texture.
    void SetSceneTexture(ARTexture* texture);
    void BindTextureByName(ARTexture* texture, const char* name);
    // Removes `object` from the scene and has the registry destroy it; for null or the scene itself the
    // whole scene closes: the scene registry forgets it, the primitive arrays of its models' meshes and
    // the interpolators of its cameras, lights, materials and transformations are released, then every
    // object this scene added, then the scene. A null scene does nothing.
    static void DeleteObject(ARScene* scene, ARContainer* object);

private:
    // Out of the list of its kind (models, lights, materials) and out of the camera and fog pointers.
    void RemoveFromKindLists(ARContainer* object);
    // While enabled, `operation` with `t` on every object of the objects list.
    void ForEachObject(void (ARContainer::*operation)(int), int t);
    // Adds to the objects list and registers.
    void Adopt(ARContainer* object);
    // The lookup shared by FindObject and FindObjectOfClass.
    template <typename Match> ARContainer* Find(int kind, const ARString& name, Match matches);

    int32_t lastFrame_ = -1;
    ARCamera* camera_ = nullptr;
    ARFog* fog_ = nullptr;
    ARTimer* timer_ = nullptr;
    ARArray<ARLight*> lights_;
    ARArray<ARContainer*> models_;
    ARArray<ARMaterial*> materials_;
    ARArray<ARContainer*> objects_;
    ARArray<ARContainer*> queryResult_;
    float opacity_ = 1.0f;
    uint8_t cullFaces_ = 1;
    ARVector4f colourScale_{1.0f, 1.0f, 1.0f, 1.0f};
    ARVector4f colourOffset_{0.0f, 0.0f, 0.0f, 0.0f};
    float colourAngle_ = 0.0f;
    float colourFactor_ = 1.0f;
    ARColorf ambientColour_{0.2f, 0.2f, 0.2f, 1.0f};
    std::vector<ARModel*> sortedModels_;
    std::unique_ptr<ARModel> rootModel_;
    std::unique_ptr<ARTransformationSRT> rootTransformation_;
    std::unique_ptr<ARString> baseFolder_;
};

} // namespace Velmora
