// Scene3DProbe's `scene` command: the scene the dotXSI builder makes of a file, one line per object
// of its list, then its draw list and its interpolators.
#include "Scene3DProbe.h"

#include "ptScene3DXsi/ARSceneBuilderXSI.h"

#include "ptScene3DEngine/ARBone.h"
#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARConstantInterpolator.h"
#include "ptScene3DEngine/ARFog.h"
#include "ptScene3DEngine/ARHermiteInterpolator.h"
#include "ptScene3DEngine/ARImageTexture.h"
#include "ptScene3DEngine/ARLight.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARMatrixStack.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARModel.h"
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARPolygonArray.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARTimer.h"
#include "ptScene3DEngine/ARTransformationSRT.h"
#include "ptScene3DEngine/ARTriangleArray.h"
#include "ptScene3DEngine/ARTriangleStripArray.h"
#include "ptScene3DEngine/ARVertex.h"
#include "ptScene3DEngine/ARVideoTexture.h"

#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

namespace Velmora::Scene3DProbe {
namespace {

std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
    return text;
}

std::string Join(std::initializer_list<float> values) {
    std::string text;
    for (const float value : values) {
        text += (text.empty() ? "" : ",") + Number(value);
    }
    return text;
}

std::string Vector(const ARVector3f& v) { return Join({v.x, v.y, v.z}); }
std::string Vector(const ARVector4f& v) { return Join({v.x, v.y, v.z, v.w}); }
std::string Colour(const ARColorf& c) { return Join({c.red, c.green, c.blue, c.alpha}); }

std::string NameOf(ARObject* object) {
    const std::string name = object ? object->GetName().GetText() : "";
    return name.empty() ? "-" : name;
}

const char* ClassOf(const ARObject& object) {
    const std::type_info& type = typeid(object);
    struct Entry {
        const std::type_info& type;
        const char* name;
    };
    static const Entry kClasses[] = {
        {typeid(ARTimer), "ARTimer"},       {typeid(ARCamera), "ARCamera"},
        {typeid(ARLight), "ARLight"},       {typeid(ARMaterial), "ARMaterial"},
        {typeid(ARVideoTexture), "ARVideoTexture"}, {typeid(ARImageTexture), "ARImageTexture"},
        {typeid(ARModel), "ARModel"},       {typeid(ARMatrixStack), "ARMatrixStack"},
        {typeid(ARMesh), "ARMesh"},         {typeid(ARBone), "ARBone"},
        {typeid(ARFog), "ARFog"},           {typeid(ARTransformationSRT), "ARTransformationSRT"},
    };
    for (const Entry& entry : kClasses) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    return "ARObject";
}

ARPrimitiveArray* FirstArray(ARMesh& mesh) {
    if (mesh.GetTriangleArrays().GetCount() > 0) {
        return mesh.GetTriangleArrays()[0];
    }
    if (mesh.GetPolygonArrays().GetCount() > 0) {
        return mesh.GetPolygonArrays()[0];
    }
    return mesh.GetTriangleStripArrays().GetCount() > 0 ? mesh.GetTriangleStripArrays()[0] : nullptr;
}

const char* KindOf(const ARInterpolator& curve) {
    if (typeid(curve) == typeid(ARHermiteInterpolator)) {
        return "hermite";
    }
    return typeid(curve) == typeid(ARConstantInterpolator) ? "constant" : "linear";
}

void Curve(std::string& out, const std::string& target, const std::string& channel, ARInterpolator& curve) {
    out += "curve " + target + " " + channel + " " + KindOf(curve);
    auto* hermite = dynamic_cast<ARHermiteInterpolator*>(&curve);
    for (size_t k = 0; k < curve.times().GetCount() && k < curve.values().GetCount(); ++k) {
        out += " " + Number(curve.times()[k]) + ":" + Number(curve.values()[k]);
        if (hermite && k < hermite->inTangents().GetCount() && k < hermite->outTangents().GetCount()) {
            out += ":" + Number(hermite->inTangents()[k]) + ":" + Number(hermite->outTangents()[k]);
        }
    }
    out += "\n";
}

// An owner's interpolators in its channel order; its list keeps no codes, so the channel shows "-".
void Curves(std::string& out, const std::string& target, ARArray<ARInterpolator*>& curves) {
    for (size_t i = 0; i < curves.GetCount(); ++i) {
        Curve(out, target, "-", *curves[i]);
    }
}

void Describe(std::string& out, ARContainer& object) {
    std::string line = std::string(ClassOf(object)) + " " + NameOf(&object);
    if (auto* timer = dynamic_cast<ARTimer*>(&object)) {
        line += " duration=" + Number(timer->GetPeriod()) + " rate=" + Number(timer->GetFrameRate());
    } else if (auto* camera = dynamic_cast<ARCamera*>(&object)) {
        line += " position=" + Vector(camera->GetRestPosition()) + " interest=" + Vector(camera->GetCurrentInterest()) +
                " roll=" + Number(camera->GetRoll()) + " fov=" + Number(camera->GetFieldOfView()) +
                " near=" + Number(camera->GetNearPlane()) + " far=" + Number(camera->GetFarPlane());
    } else if (auto* light = dynamic_cast<ARLight*>(&object)) {
        line += " kind=" + std::to_string(light->GetKind()) + " ambient=" + Colour(light->GetAmbient()) +
                " diffuse=" + Colour(light->GetDiffuse()) + " specular=" + Colour(light->GetSpecular()) +
                " position=" + Vector(light->GetPosition()) + " interest=" + Vector(light->GetInterest()) +
                " cutoff=" + Number(light->GetCutOff()) + " follow=" + NameOf(light->GetTarget());
    } else if (auto* material = dynamic_cast<ARMaterial*>(&object)) {
        line += " diffuse=" + Colour(material->GetDiffuse()) + " specular=" + Colour(material->GetSpecular()) +
                " emissive=" + Colour(material->GetEmissive()) + " ambient=" + Colour(material->GetAmbient()) +
                " power=" + Number(material->GetBasePower()) + " shading=" +
                std::to_string(material->GetShadingMode()) + " texture=" + NameOf(material->GetTexture(0));
    } else if (auto* texture = dynamic_cast<ARTexture*>(&object)) {
        line += std::string(" source=") + texture->GetSource().GetText();
    } else if (auto* model = dynamic_cast<ARModel*>(&object)) {
        line += " parent=" + NameOf(model->GetParent()) + " mesh=" + NameOf(model->GetMesh()) +
                " visible=" + (model->IsVisible() ? "1" : "0");
    } else if (auto* marker = dynamic_cast<ARMatrixStack*>(&object)) {
        line += marker->IsPush() ? " push" : " pop";
    } else if (auto* mesh = dynamic_cast<ARMesh*>(&object)) {
        std::string ids;
        if (ARPrimitiveArray* array = FirstArray(*mesh)) {
            for (size_t i = 0; i < array->GetVertices().GetCount(); ++i) {
                ids += (ids.empty() ? "" : ",") + std::to_string(array->GetVertices()[i]->GetIndex());
            }
        }
        line += " ids=" + ids;
    } else if (auto* bone = dynamic_cast<ARBone*>(&object)) {
        line += std::string(" joint=") + (bone->IsSkeleton() ? "1" : "0");
    }
    out += line + "\n";
}

void Print(std::string& out, ARScene& scene) {
    ARArray<ARContainer*>& objects = scene.GetObjects();
    for (size_t i = 0; i < objects.GetCount(); ++i) {
        Describe(out, *objects[i]);
    }
    std::string draw = "draw";
    ARArray<ARContainer*>& models = *scene.GetModels();
    for (size_t i = 0; i < models.GetCount(); ++i) {
        draw += " " + std::string(models[i]->GetName().GetText());
    }
    out += draw + "\n";
    for (size_t i = 0; i < objects.GetCount(); ++i) {
        ARContainer& object = *objects[i];
        const std::string name = object.GetName().GetText();
        if (auto* camera = dynamic_cast<ARCamera*>(&object)) {
            Curves(out, name, camera->GetInterpolators());
        } else if (auto* light = dynamic_cast<ARLight*>(&object)) {
            Curves(out, name, light->GetInterpolators());
        } else if (auto* material = dynamic_cast<ARMaterial*>(&object)) {
            Curves(out, name, material->GetInterpolators());
        } else if (auto* srt = dynamic_cast<ARTransformationSRT*>(&object)) {
            Curves(out, name, srt->GetInterpolators());
        } else if (auto* mesh = dynamic_cast<ARMesh*>(&object)) {
            if (ARPrimitiveArray* array = FirstArray(*mesh)) {
                for (size_t v = 0; v < array->GetVertices().GetCount(); ++v) {
                    const ARArray<ARVertex::Interpolator>& channels = array->GetVertices()[v]->GetChannels();
                    for (size_t c = 0; c < channels.GetCount(); ++c) {
                        Curve(out, name + "#" + std::to_string(v), std::to_string(channels[c].channel),
                              *channels[c].interpolator);
                    }
                }
            }
        }
    }
}

} // namespace

int Scene(const std::string& path, std::string& out) {
    ARSceneBuilderXSI builder;
    ARScene* scene = builder.BuildScene(path);
    if (!scene) {
        out += "build null\n";
        return 1;
    }
    Print(out, *scene);
    ARObjectManager::Instance()->Register(scene);
    ARScene::DeleteObject(scene, nullptr);
    return 0;
}

} // namespace Velmora::Scene3DProbe
