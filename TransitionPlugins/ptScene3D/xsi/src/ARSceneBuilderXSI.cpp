/*
 * Turns a dotXSI file into engine objects as the reader reports its nodes. BuildScene checks the
 * file's first letters, creates the scene and runs the parser, which calls the On... handlers in
 * file order before Parse returns. The handlers share scene_, the angle unit, the time base and
 * the ambient colour, so a setting affects only the nodes that come after it. Function curves pass
 * through a channel table and BindCurve, which makes the interpolators and lets a small rule
 * adjust each key. Bone parents and instances need the finished scene and the node tree, so they
 * are resolved after the parse and before the parser is released.
 */
#include "ptScene3DXsi/ARSceneBuilderXSI.h"

#include "ptScene3DXsi/XSIParser.h"

#include "ptScene3DEngine/ARBone.h"
#include "ptScene3DEngine/ARCamera.h"
#include "ptScene3DEngine/ARConstantInterpolator.h"
#include "ptScene3DEngine/ARFog.h"
#include "ptScene3DEngine/ARImageTexture.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARMatrix44f.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARPolygonArray.h"
#include "ptScene3DEngine/ARTriangleArray.h"
#include "ptScene3DEngine/ARTriangleStripArray.h"
#include "ptScene3DEngine/ARVector2f.h"
#include "ptScene3DEngine/ARVertex.h"
#include "ptScene3DEngine/ARModel.h"
#include "ptScene3DEngine/ARRotationf.h"
#include "ptScene3DEngine/ARScalingf.h"
#include "ptScene3DEngine/ARTransformationSRT.h"
#include "ptScene3DEngine/ARTranslationf.h"
#include "ptScene3DEngine/ARVideoTexture.h"
#include "ptScene3DEngine/ARHermiteInterpolator.h"
#include "ptScene3DEngine/ARLight.h"
#include "ptScene3DEngine/ARLinearInterpolator.h"
#include "ptScene3DEngine/ARMatrixStack.h"
#include "ptScene3DEngine/ARObjectManager.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARSceneBuilder.h"
#include "ptScene3DEngine/ARString.h"
#include "ptScene3DEngine/ARTimer.h"
#include "ptScene3DEngine/ARUtilityGlobalObject.h"
#include "ptScene3DEngine/ARVector3f.h"
#include "ptScene3DEngine/ARVector4f.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <string_view>
#include <vector>

namespace Velmora {
namespace {

// The factor applied while angleUnit_ is 0: 90 degrees becomes about 1.5708. With any other unit
// the file's angles are taken as radians already.
constexpr float kDegreesToRadians = 0.0174532924f;
// As a light's cut-off angle this is a half turn, which leaves the light without a cone.
constexpr float kPi = 3.14159274f;
constexpr int kGlLinear = 0x2601;  // GL_LINEAR
constexpr int kGlExp = 0x0800;     // GL_EXP
constexpr int kGlFastest = 0x1101; // GL_FASTEST
constexpr int kGlNicest = 0x1102;  // GL_NICEST

// The builder's diagnostic lines are composed in full and go nowhere.
void Trace(const std::string& line) {
    static_cast<void>(line);
}

void TraceNode(std::string_view className) {
    Trace("[ARSceneBuilderXSI] " + std::string(className));
}

// One parameter name and the channel codes of its one or three components.
struct ChannelEntry {
    // Compared whole and case-sensitively with a curve's parameterName, so "roll" does not match
    // "ROLL".
    std::string_view parameter;
    // Only the first `count` codes count. A one-component entry leaves the other two at 0, and 0
    // is itself a real channel code, so reading past `count` would address the wrong channel.
    int channels[3];
    int count;
};

// An XYZ entry lists the same codes as its three single entries, so one POSITION-XYZ curve drives
// channels 0, 1 and 2 just as three separate curves would. The codes have to agree with those the
// camera accepts in SetInterpolator.
constexpr ChannelEntry kCameraTable[] = {
    {"POSITION-X", {0}, 1},      {"POSITION-Y", {1}, 1},        {"POSITION-Z", {2}, 1},
    {"POSITION-XYZ", {0, 1, 2}, 3}, {"INTEREST-X", {16}, 1},    {"INTEREST-Y", {17}, 1},
    {"INTEREST-Z", {18}, 1},     {"INTEREST-XYZ", {16, 17, 18}, 3}, {"ROLL", {32}, 1},
    {"NEAR_PLANE", {48}, 1},     {"FAR_PLANE", {49}, 1},        {"FIELD_OF_VIEW", {50}, 1},
};

// DIRECTION and INTEREST share channels 16 to 18, so both kinds of curve drive the same light
// values. Membership matters beyond the lookup: OnLight stops reading a light's curves at the
// first name not listed here.
constexpr ChannelEntry kLightTable[] = {
    {"POSITION-X", {0}, 1},       {"POSITION-Y", {1}, 1},         {"POSITION-Z", {2}, 1},
    {"POSITION-XYZ", {0, 1, 2}, 3}, {"INTEREST-X", {16}, 1},      {"INTEREST-Y", {17}, 1},
    {"INTEREST-Z", {18}, 1},      {"INTEREST-XYZ", {16, 17, 18}, 3}, {"DIRECTION-X", {16}, 1},
    {"DIRECTION-Y", {17}, 1},     {"DIRECTION-Z", {18}, 1},       {"DIRECTION-XYZ", {16, 17, 18}, 3},
    {"COLOR-R", {64}, 1},         {"COLOR-G", {65}, 1},           {"COLOR-B", {66}, 1},
    {"COLOR-RGB", {64, 65, 66}, 3}, {"CONE", {128}, 1},
};

// The part before the hyphen also serves as a filter: ApplyConstraint passes prefixes such as
// "TRANSLATION-" to pick one group of these names.
constexpr ChannelEntry kTransformTable[] = {
    {"SCALING-X", {0}, 1},      {"SCALING-Y", {1}, 1},      {"SCALING-Z", {2}, 1},
    {"ROTATION-X", {16}, 1},    {"ROTATION-Y", {17}, 1},    {"ROTATION-Z", {18}, 1},
    {"TRANSLATION-X", {32}, 1}, {"TRANSLATION-Y", {33}, 1}, {"TRANSLATION-Z", {34}, 1},
    {"SCALING-XYZ", {0, 1, 2}, 3}, {"ROTATION-XYZ", {16, 17, 18}, 3}, {"TRANSLATION-XYZ", {32, 33, 34}, 3},
};

// TRANSPARENCY-A is the one entry whose keys are inverted; OnMaterial recognises it by its exact
// name and tells MaterialValues.
constexpr ChannelEntry kMaterialTable[] = {
    {"AMBIENT-R", {0}, 1},    {"AMBIENT-G", {1}, 1},    {"AMBIENT-B", {2}, 1},    {"AMBIENT-RGB", {0, 1, 2}, 3},
    {"DIFFUSE-R", {16}, 1},   {"DIFFUSE-G", {17}, 1},   {"DIFFUSE-B", {18}, 1},   {"DIFFUSE-RGB", {16, 17, 18}, 3},
    {"EMISSIVE-R", {32}, 1},  {"EMISSIVE-G", {33}, 1},  {"EMISSIVE-B", {34}, 1},  {"EMISSIVE-RGB", {32, 33, 34}, 3},
    {"POWER", {64}, 1},       {"SPECULAR-R", {128}, 1}, {"SPECULAR-G", {129}, 1}, {"SPECULAR-B", {130}, 1},
    {"SPECULAR-RGB", {128, 129, 130}, 3}, {"TRANSPARENCY-A", {256}, 1},
};

// The table size is deduced, so rows can be added without touching a count. Null means an unknown
// parameter, and the callers differ on it: cameras, materials and transforms skip that curve,
// lights stop there.
template <size_t N>
const ChannelEntry* FindEntry(const ChannelEntry (&table)[N], const std::string& parameter) {
    for (const ChannelEntry& entry : table) {
        if (entry.parameter == parameter) {
            return &entry;
        }
    }
    return nullptr;
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

enum class Kind { Hermite, Constant, Linear, None };

// Looks for the keyword anywhere in the text, in the order Hermite, constant, linear, so the first
// test that matches decides. Text with none of the three gives None, for which BindCurve makes no
// interpolator.
Kind KindOf(const std::string& keyword) {
    if (Contains(keyword, "HERMITE")) {
        return Kind::Hermite;
    }
    if (Contains(keyword, "CONSTANT")) {
        return Kind::Constant;
    }
    if (Contains(keyword, "LINEAR")) {
        return Kind::Linear;
    }
    return Kind::None;
}

// How a curve's values reach its target: value, in-tangent, out-tangent in place, component `c`.
using ValueRule = void (*)(const void* context, int c, float& value, float& in, float& out, bool hermite);

// A key may hold fewer numbers than its interpolation calls for; the missing ones read as 0
// instead of running past the end of the vector.
float Element(const std::vector<float>& key, size_t index) {
    return index < key.size() ? key[index] : 0.0f;
}

// Makes one interpolator per component of `curve`, registered, named after the curve, attached to
// `target` on the entry's channels and bound to the scene's timer, with the curve's keys.
template <class Target, class TimeOf>
void BindCurve(const SIFCurve& curve, const ChannelEntry& entry, Target& target, ARTimer* timer,
               const TimeOf& timeOf, ValueRule rule, const void* context) {
    const Kind kind = KindOf(curve.interpolation);
    if (kind == Kind::None) {
        return;
    }
    // Each component becomes an interpolator of its own: an XYZ curve yields three, all with the
    // same name and key times but on different channels.
    for (int c = 0; c < entry.count; ++c) {
        ARInterpolator* interpolator = nullptr;
        if (kind == Kind::Hermite) {
            interpolator = new ARHermiteInterpolator();
        } else if (kind == Kind::Constant) {
            interpolator = new ARConstantInterpolator();
        } else {
            interpolator = new ARLinearInterpolator();
        }
        ARObjectManager::Instance()->Register(interpolator);
        interpolator->SetName(ARString(curve.GetName().c_str()));
        target.SetInterpolator(interpolator, static_cast<uint32_t>(entry.channels[c]));
        interpolator->SetTimer(timer);
        for (const std::vector<float>& key : curve.GetKeys()) {
            const float t = timeOf(Element(key, 0));
            const bool hermite = kind == Kind::Hermite;
            // Number 0 of a key is its time. A Hermite key then holds value, in-tangent and
            // out-tangent for each component, other keys a single value. Component 2 therefore
            // starts at 1 + 3 * 2 = 7 for Hermite and at 1 + 2 = 3 otherwise.
            const size_t first = hermite ? 1 + 3 * static_cast<size_t>(c) : 1 + static_cast<size_t>(c);
            float value = Element(key, first);
            float in = hermite ? Element(key, first + 1) : 0.0f;
            float out = hermite ? Element(key, first + 2) : 0.0f;
            // The rule edits the numbers in place before the key is stored. For curves that are
            // not Hermite the tangents are 0 and are dropped afterwards.
            rule(context, c, value, in, out, hermite);
            // addKey differs between the interpolator classes, so each call goes through a cast to
            // the class that `kind` selected when the object was created. The two selections must
            // stay in step.
            if (hermite) {
                static_cast<ARHermiteInterpolator*>(interpolator)->addKey(t, value, in, out);
            } else if (kind == Kind::Constant) {
                static_cast<ARConstantInterpolator*>(interpolator)->addKey(t, value);
            } else {
                static_cast<ARLinearInterpolator*>(interpolator)->addKey(t, value);
            }
        }
    }
}

// Calls `visit` with each function-curve child of `owner` in order until it answers false.
template <class Visit>
void ForEachCurve(const SIParent& owner, const Visit& visit) {
    for (const auto& child : owner.GetChildren()) {
        const SI& each = *child;
        // The exact type test comes first, so `visit` is called for curves alone, and other
        // children neither reach it nor end the walk.
        if (typeid(each) == typeid(SIFCurve) && !visit(static_cast<const SIFCurve&>(each))) {
            return;
        }
    }
}

// Tangents are slopes of the value, so a change of unit multiplies them by the same factor;
// scaling the value alone would bend the curve between its keys.
void Scale(float& value, float& in, float& out, float factor) {
    value *= factor;
    in *= factor;
    out *= factor;
}

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

// Context for AngleValues. BindCurve uses it only while it runs, so callers can pass the address
// of a local.
struct AngleRule {
    bool angular;
};

void AngleValues(const void* context, int, float& value, float& in, float& out, bool) {
    if (static_cast<const AngleRule*>(context)->angular) {
        Scale(value, in, out, kDegreesToRadians);
    }
}

// Materials: every value within 0 ... 1; a transparency becomes an opacity.
void MaterialValues(const void* context, int, float& value, float& in, float& out, bool) {
    value = Clamp01(value);
    in = Clamp01(in);
    out = Clamp01(out);
    // The context points to OnMaterial's `transparency` flag. Clamping comes first, so the opacity
    // also stays within 0 and 1: a transparency of 0.25 gives 0.75, and 1.5 is limited to 1 and
    // gives 0.
    if (*static_cast<const bool*>(context)) {
        value = 1.0f - value;
    }
}

// Context for LightValues, which tests the flags in the order they stand here. OnLight sets at
// most one of them; with none set the key passes unchanged, as for POSITION curves.
struct LightRule {
    bool angular;
    bool colour;
    bool direction;
    SIVector3 offset;
};

void LightValues(const void* context, int c, float& value, float& in, float& out, bool) {
    const LightRule& rule = *static_cast<const LightRule*>(context);
    if (rule.angular) {
        Scale(value, in, out, kDegreesToRadians);
    } else if (rule.colour) {
        value = Clamp01(value);
        in = Clamp01(in);
        out = Clamp01(out);
    } else if (rule.direction) {
        const float offsets[] = {rule.offset.x, rule.offset.y, rule.offset.z};
        value += offsets[c];
    }
}

ARVector3f Vector(const SIVector3& v) {
    return {v.x, v.y, v.z};
}

// Finite values only reach the time base; anything else counts as 0.
float Finite(float value) {
    return std::isfinite(value) ? value : 0.0f;
}

// The entry at `index` of `items`, or null when the file's index lies outside them.
template <class T>
const T* Entry(const std::vector<T>& items, int index) {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // number. With three items, 0 to 2 give a pointer, while -1 and 3 give null. The pointer
    // refers into `items` and lasts only while that vector is unchanged.
    return index >= 0 && static_cast<size_t>(index) < items.size() ? &items[static_cast<size_t>(index)] : nullptr;
}

// A vector of length 0 has no direction and is returned as it is, which avoids a division by zero.
ARVector3f Normalised(const SIVector3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length != 0.0f ? ARVector3f(v.x / length, v.y / length, v.z / length) : Vector(v);
}

// One vertex per position index, the other lists consumed in step while they last.
void AddVertices(ARPrimitiveArray& array, const SIShape& shape, const SIIndexLists& lists) {
    const std::vector<int>& normals = lists.GetNormalIndices();
    const std::vector<int>& colours = lists.GetColorIndices();
    const std::vector<int>& uvs = lists.GetUvIndices();
    // Normals, colours and texture coordinates each have their own cursor because their lists may
    // be shorter than the vertex list or empty. Once a list runs out, the remaining vertices keep
    // their defaults.
    size_t n = 0;
    size_t c = 0;
    size_t u = 0;
    for (const int index : lists.GetVertexIndices()) {
        auto* vertex = new ARVertex();
        // The position index stays with the vertex because later steps look it up: OnEnvelope
        // finds bone weights by it, and OnShapeAnimation finds the key shapes' positions and
        // normals.
        vertex->SetIndex(index);
        const SIVector3* position = Entry(shape.GetPositions(), index);
        // An index outside the shape still produces a vertex, with a default position, so the
        // number of vertices keeps matching the number of indices that polygons and strips are cut
        // from.
        vertex->SetPosition(position ? Vector(*position) : ARVector3f());
        // White stands unless a usable colour index replaces it below.
        vertex->SetColour(ARColorf(1.0f, 1.0f, 1.0f, 1.0f));
        if (n < normals.size()) {
            if (const SIVector3* normal = Entry(shape.GetNormals(), normals[n])) {
                vertex->SetNormal(Normalised(*normal));
            }
            // Advances even when the index was out of range. Otherwise one bad index would shift
            // the normals of the vertices that follow; the colour and texture cursors work the
            // same way.
            ++n;
        }
        if (c < colours.size()) {
            if (const SIColor* colour = Entry(shape.GetColors(), colours[c])) {
                vertex->SetColour(ARColorf(colour->r, colour->g, colour->b, colour->a));
            }
            ++c;
        }
        if (u < uvs.size()) {
            if (const SIVector2* uv = Entry(shape.GetUvs(), uvs[u])) {
                vertex->SetTextureCoordinates(ARVector2f(uv->x, uv->y));
            }
            ++u;
        }
        array.AddVertex(vertex);
    }
}

// 4x4 products for the bones' base matrices, in single precision on the CPU (column vectors, each
// step a post-multiplication as GL's matrix stack makes it).
struct Matrix4 {
    // Row first, column second. It starts as the identity, and Translation, Scaling and Rotation
    // depend on that, since each fills in only its own cells.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    // With column vectors the right-hand factor acts first: in A * B a point goes through B, then
    // through A.
    Matrix4 operator*(const Matrix4& b) const {
        Matrix4 product;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                float sum = 0.0f;
                for (int k = 0; k < 4; ++k) {
                    sum += m[r][k] * b.m[k][c];
                }
                product.m[r][c] = sum;
            }
        }
        return product;
    }
    static Matrix4 Translation(const ARVector3f& t) {
        Matrix4 result;
        result.m[0][3] = t.x;
        result.m[1][3] = t.y;
        result.m[2][3] = t.z;
        return result;
    }
    static Matrix4 Scaling(float x, float y, float z) {
        Matrix4 result;
        result.m[0][0] = x;
        result.m[1][1] = y;
        result.m[2][2] = z;
        return result;
    }
    // About axis 0, 1 or 2 by `radians`, taken through degrees as GL's rotation takes them.
    static Matrix4 Rotation(int axis, float radians) {
        const float degrees = radians * 57.2957763671875f;
        const float angle = degrees * kDegreesToRadians;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        // The two axes that turn, in cyclic order: axis 0 gives 1 and 2, axis 1 gives 2 and 0,
        // axis 2 gives 0 and 1. This order keeps the signs alike for the three axes. For axis 2 by
        // a quarter turn, m[1][0] is 1, so x turns towards y.
        const int i = (axis + 1) % 3;
        const int j = (axis + 2) % 3;
        Matrix4 result;
        result.m[i][i] = c;
        result.m[i][j] = -s;
        result.m[j][i] = s;
        result.m[j][j] = c;
        return result;
    }
};

// A pose's local matrix T Rz Ry Rx S; identity without a pose.
Matrix4 LocalMatrix(const ARTransformationSRT* pose) {
    if (!pose) {
        return {};
    }
    const ARVector3f& r = pose->GetRestRotation().angles;
    const ARVector3f& s = pose->GetRestScaling().scale;
    // The rightmost step acts first: a point is scaled, rotated about x, y and z, then moved.
    // InverseMatrix has to mirror any change of this order.
    return Matrix4::Translation(pose->GetRestTranslation().offset) * Matrix4::Rotation(2, r.z) *
           Matrix4::Rotation(1, r.y) * Matrix4::Rotation(0, r.x) * Matrix4::Scaling(s.x, s.y, s.z);
}

// Its inverse S^-1 Rx^-1 Ry^-1 Rz^-1 T^-1, the scale step only when no scale component is 0.
Matrix4 InverseMatrix(const ARTransformationSRT* pose) {
    if (!pose) {
        return {};
    }
    const ARVector3f& r = pose->GetRestRotation().angles;
    const ARVector3f& s = pose->GetRestScaling().scale;
    Matrix4 result;
    // A zero in any one component leaves out the whole scale step: with a scale of (2, 2, 0) not
    // even the two factors of 2 are undone. Rotation and translation are still inverted.
    if (s.x != 0.0f && s.y != 0.0f && s.z != 0.0f) {
        result = Matrix4::Scaling(1.0f / s.x, 1.0f / s.y, 1.0f / s.z);
    }
    // The steps of LocalMatrix in reverse order with negated angles and offset, so that the two
    // matrices cancel, rounding aside, when no scale component is 0.
    return result * Matrix4::Rotation(0, -r.x) * Matrix4::Rotation(1, -r.y) * Matrix4::Rotation(2, -r.z) *
           Matrix4::Translation(pose->GetRestTranslation().offset * -1.0f);
}

} // namespace

// Constructor and destructor are defined here because the header only forward-declares XSIParser,
// and the unique_ptr member needs the complete type to destroy it.
ARSceneBuilderXSI::ARSceneBuilderXSI() = default;
ARSceneBuilderXSI::~ARSceneBuilderXSI() = default;

bool ARSceneBuilderXSI::IsXsiFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        return false;
    }
    char text[3] = {};
    for (char& c : text) {
        // The stream operator skips blanks and line breaks, which is how leading white space is
        // ignored. A file with fewer than three other characters ends here with false.
        if (!(file >> c)) {
            return false;
        }
    }
    // std::tolower is undefined for negative values other than EOF, and a plain char may be
    // negative, hence the cast to unsigned char.
    const auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return lower(text[0]) == 'x' && lower(text[1]) == 's' && lower(text[2]) == 'i';
}

// Gives BuildScene the plain function shape that InstallBuilder takes. Each call uses a builder of
// its own, so the angle unit, ambient colour and time base start from their defaults and nothing
// carries over from an earlier file. The returned scene outlives the builder.
ARScene* ARSceneBuilderXSI::BuildFrom(const ARString& source) {
    ARSceneBuilderXSI builder;
    return builder.BuildScene(source.GetText());
}

void ARSceneBuilderXSI::Install() {
    ARSceneBuilder::InstallBuilder(&ARSceneBuilderXSI::BuildFrom);
}

ARScene* ARSceneBuilderXSI::BuildScene(const std::string& path) {
    // Checked before anything is created, so a rejected file needs no clean-up.
    if (!IsXsiFile(path)) {
        return nullptr;
    }
    ResetLightSlots();
    defaultLightActive_ = false;
    hasBones_ = false;
    hasInstances_ = false;
    bones_.clear();
    scene_ = new ARScene();
    rootNode_ = nullptr;

    // Accepts both kinds of separator and keeps the last one in the folder: "scenes/intro.xsi"
    // gives "scenes/", while "intro.xsi" gives an empty folder.
    const size_t slash = path.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string readPath = path;
    // A bare file name is looked up in the load folder when there is one: with the folder "data",
    // "intro.xsi" is read as "data/intro.xsi". Here the folder is stored without an added
    // separator, which OnMaterial allows for.
    if (folder.empty()) {
        folder = GetLoadFolder();
        readPath = folder.empty() ? path : folder + "/" + path;
    }
    // Has to be set before Parse, because OnMaterial reads the base folder during the parse to
    // build its image paths.
    scene_->SetBaseFolder(ARString(folder.c_str()));
    Trace("[ARSceneBuilderXSI] XSI file:  " + path);
    Trace("[ARSceneBuilderXSI] Now loading...\n");

    // Held in a member, not a local, because FindModelNode queries its registry both during the
    // parse and while instances are built.
    parser_ = std::make_unique<XSIParser>();
    ARScene* result = nullptr;
    if (parser_->Parse(readPath, this)) {
        // Both passes wait for the whole file: a bone's parent bone, or the model an instance
        // refers to, may come later in the file than the node that needs it.
        if (hasBones_) {
            LinkBoneParents();
        }
        if (hasInstances_) {
            BuildInstances();
        }
        Trace("[ARSceneBuilderXSI] OK! Rendering is ready.\n");
        ResetLightSlots();
        result = scene_;
    } else {
        // The scene closes through the registry with everything the handlers gave it.
        ARObjectManager::Instance()->Register(scene_);
        ARScene::DeleteObject(scene_, nullptr);
        Trace("Failed!");
    }
    // Destroys the node tree. Nothing may use a node after this, which is why the passes above run
    // first and rootNode_ is cleared below.
    parser_.reset();
    bones_.clear();
    // The builder lets go of the scene; on success the caller holds the only pointer to it that
    // leaves this method.
    scene_ = nullptr;
    rootNode_ = nullptr;
    return result;
}

// Maps a key's frame or second to the scene's 0 to 1 range. Keys outside the scene's span give
// results below 0 or above 1; they are not clamped.
float ARSceneBuilderXSI::KeyTime(float k) const {
    const float duration = endTime_ - startTime_;
    if (timeInSeconds_) {
        // For a scene from 0 to 4 seconds, a key at 1 gives 0.25. Without a positive duration the
        // factor is 0 and the keys collapse to time 0 instead of dividing by zero.
        const float inverse = duration > 0.0f ? 1.0f / duration : 0.0f;
        return Finite(k * inverse);
    }
    const float frames = duration * frameRate_;
    const float inverse = frames > 0.0f ? 1.0f / frames : 0.0f;
    // Recovers the start frame from the start time. For frames 1 to 100 at 30 per second, OnScene
    // stores 0 and 3.3 seconds, so there are 99 frames and the first is 1: key 1 gives 0, key 50
    // gives 49 / 99, about 0.495, and key 100 gives 1.
    const float first = std::trunc(Finite(startTime_ * frameRate_)) + 1.0f;
    return Finite((k - first) * inverse);
}

// Sets the time base and the timer that later handlers use through KeyTime and GetTimer, so it has
// to run before the nodes that carry curves.
void ARSceneBuilderXSI::OnScene(SIScene& node) {
    scene_->SetName(ARString(node.GetName().c_str()));
    timeInSeconds_ = node.timing != "FRAMES";
    frameRate_ = Finite(node.frameRate);
    if (node.timing == "SECONDS") {
        // The reader keeps a seconds scene's start and end in the frame fields.
        startTime_ = static_cast<float>(node.startFrame);
        endTime_ = static_cast<float>(node.endFrame);
    } else {
        const float rate = frameRate_ > 0.0f ? frameRate_ : 0.0f;
        // Frames are numbered from 1, so frame 1 is time 0. At 30 frames per second an end frame
        // of 100 becomes 99 / 30 = 3.3 seconds. Without a positive rate both times are 0, and
        // KeyTime then answers 0.
        startTime_ = rate > 0.0f ? static_cast<float>(node.startFrame - 1) / rate : 0.0f;
        endTime_ = rate > 0.0f ? static_cast<float>(node.endFrame - 1) / rate : 0.0f;
    }
    auto* timer = new ARTimer();
    scene_->AddObject(timer);
    scene_->SetTimer(timer);
    // Times are kept in seconds and the period is given in milliseconds: 3.3 seconds gives 3300.
    timer->SetPeriod(Finite((endTime_ - startTime_) * 1000.0f));
    timer->SetLooping(true);
    timer->SetFrameRate(frameRate_);
    TraceNode("SIScene");
}

void ARSceneBuilderXSI::OnAngle(SIAngle& node) {
    // Applies to nodes delivered from now on; values already converted are not revisited.
    angleUnit_ = node.unit;
    TraceNode("SIAngle");
}

void ARSceneBuilderXSI::OnAmbience(SIAmbience& node) {
    // Kept as well as handed to the scene, because OnLight gives this colour to each light it
    // creates afterwards.
    ambient_ = ARColorf(node.color.r, node.color.g, node.color.b, 1.0f);
    scene_->SetAmbientColour(ambient_);
    TraceNode("SIAmbience");
}

void ARSceneBuilderXSI::OnFog(SIFog& node) {
    auto* fog = new ARFog();
    scene_->AddObject(fog);
    fog->SetColour(ARColorf(node.color.r, node.color.g, node.color.b, 1.0f));
    fog->SetStart(node.nearDistance);
    fog->SetEnd(node.farDistance);
    fog->SetName(ARString(node.GetName().c_str()));
    // Codes other than 0 and 1 leave the mode the fog was constructed with; the hint below follows
    // the same rule for firstCode.
    if (node.secondCode == 0) {
        fog->SetMode(kGlLinear);
    } else if (node.secondCode == 1) {
        fog->SetMode(kGlExp);
    }
    if (node.firstCode == 0) {
        fog->SetHint(kGlFastest);
    } else if (node.firstCode == 1) {
        fog->SetHint(kGlNicest);
    }
    TraceNode("SIFog");
}

// The markers nest as the models do: a model with one child gives push, model, push, child, pop,
// pop. A child is thus drawn under its parent's matrix, and a sibling that follows starts without
// it.
void ARSceneBuilderXSI::OnBeginModel() {
    auto* marker = new ARMatrixStack();
    marker->SetName(ARString("PushMatrix"));
    marker->SetPush();
    scene_->AddObject(marker);
}

// Must balance the marker from OnBeginModel; a missing pop would leave this model's matrix in
// force for whatever is drawn next.
void ARSceneBuilderXSI::OnEndModel() {
    auto* marker = new ARMatrixStack();
    marker->SetName(ARString("PopMatrix"));
    marker->SetPop();
    scene_->AddObject(marker);
}

void ARSceneBuilderXSI::OnCamera(SICamera& node) {
    auto* camera = new ARCamera();
    camera->SetName(ARString(node.GetName().c_str()));
    scene_->AddObject(camera);
    camera->SetPosition(Vector(node.position));
    camera->SetInterest(Vector(node.interest));
    const float angle = angleUnit_ == 0 ? kDegreesToRadians : 1.0f;
    camera->SetRoll(node.roll * angle);
    camera->SetFieldOfView(node.fieldOfView * angle);
    camera->SetNearPlane(node.nearPlane);
    camera->SetFarPlane(node.farPlane);

    // Wraps KeyTime so that BindCurve, a free function, can convert key times without knowing the
    // builder.
    const auto timeOf = [this](float k) { return KeyTime(k); };
    ForEachCurve(node, [&](const SIFCurve& curve) {
        if (const ChannelEntry* entry = FindEntry(kCameraTable, curve.parameterName)) {
            const std::string& parameter = curve.parameterName;
            const AngleRule rule{angleUnit_ == 0 && (Contains(parameter, "ROTATION") || Contains(parameter, "ROLL"))};
            BindCurve(curve, *entry, *camera, scene_->GetTimer(), timeOf, &AngleValues, &rule);
        }
        return true;
    });

    // A scene with a camera but no light would be unlit, so each camera brings a headlight. The
    // flag tells the first real light to remove it.
    defaultLightActive_ = true;
    auto* headlight = new ARLight();
    headlight->SetTarget(camera);
    headlight->SetName(ARString("Default"));
    scene_->AddObject(headlight);
    headlight->SetAmbient(ARColorf(0.2f, 0.2f, 0.2f, 1.0f));
    headlight->SetDiffuse(ARColorf(0.9f, 0.9f, 0.9f, 1.0f));
    headlight->SetSpecular(ARColorf(0.0f, 0.0f, 0.0f, 1.0f));
    // The last component of 0 makes it a directional light in GL's terms: x, y and z give a
    // direction, not a place.
    headlight->SetPosition(ARVector4f(node.position.x, node.position.y, node.position.z, 0.0f));
    headlight->SetCutOff(kPi);
    headlight->SetTwoSided(0);
    headlight->SetLocalViewer(1);
    TraceNode("SICamera");
}

void ARSceneBuilderXSI::OnLight(SILight& node) {
    if (defaultLightActive_) {
        // The headlight leaves the scene and is destroyed with it.
        const ARString headlight("Default");
        // Loops because each camera adds a headlight under the same name, so a file with two
        // cameras has two to remove.
        while (ARContainer* light = scene_->FindObject(ARLight::kTypeId, headlight)) {
            ARScene::DeleteObject(scene_, light);
        }
        defaultLightActive_ = false;
    }
    const ARString name(node.GetName().c_str());
    // The first light with a name wins; a later one of that name is ignored together with its
    // curves.
    if (scene_->FindObject(ARLight::kTypeId, name)) {
        return;
    }
    auto* light = new ARLight();
    light->SetName(name);
    scene_->AddObject(light);
    const ARColorf colour(node.color.r, node.color.g, node.color.b, 1.0f);
    light->SetAmbient(ambient_);
    light->SetDiffuse(colour);
    light->SetSpecular(colour);
    light->SetTwoSided(0);
    light->SetLocalViewer(1);
    const float angle = angleUnit_ == 0 ? kDegreesToRadians : 1.0f;
    const ARColorf black(0.0f, 0.0f, 0.0f, 1.0f);
    if (node.type == 0 || node.type == 2) {
        light->SetPositionXYZ(Vector(node.position));
        // A light of type 0 becomes a cone light as soon as the file gives it a cone angle; type 2
        // is one in either case.
        if (node.type == 2 || node.hasConeAngle) {
            light->SetKind(1);
            light->SetCutOff(node.coneAngle * angle);
            light->SetInterest(Vector(node.interest));
            light->SetDiffuse(black);
        } else {
            light->SetKind(0);
            // Without a cone there is nothing to aim at, so the interest is the light's own
            // position and the cut-off is the half turn.
            light->SetInterest(Vector(node.position));
            light->SetCutOff(kPi);
        }
    } else {
        light->SetKind(2);
        // The orientation points back to where the light comes from, so the interest is its
        // opposite. An orientation of (0, 1, 0) gives the position (0, 1, 0, 0) and the interest
        // (0, -1, 0): light from above shining down.
        light->SetInterest(ARVector3f(-node.orientation.x, -node.orientation.y, -node.orientation.z));
        light->SetPosition(ARVector4f(node.orientation.x, node.orientation.y, node.orientation.z, 0.0f));
        light->SetCutOff(kPi);
    }

    const auto timeOf = [this](float k) { return KeyTime(k); };
    const SIVector3 offset = node.type == 0 ? node.position : SIVector3{};
    ForEachCurve(node, [&](const SIFCurve& curve) {
        const ChannelEntry* entry = FindEntry(kLightTable, curve.parameterName);
        if (!entry) {
            return false; // a name outside the table ends this light's curves
        }
        const std::string& parameter = curve.parameterName;
        // Decided from the name alone, before the unit is considered. A CONE curve in a radian
        // file is therefore still barred from the colour and direction rules, and its keys pass
        // unchanged.
        const bool angular =
            Contains(parameter, "ROTATION") || Contains(parameter, "CONE") || Contains(parameter, "SPREAD");
        LightRule rule{};
        rule.angular = angular && angleUnit_ == 0;
        rule.colour = !angular && Contains(parameter, "COLOR");
        rule.direction = !angular && !rule.colour && Contains(parameter, "DIRECTION");
        rule.offset = offset;
        BindCurve(curve, *entry, *light, scene_->GetTimer(), timeOf, &LightValues, &rule);
        return true;
    });
    TraceNode("SILight");
}

void ARSceneBuilderXSI::OnMaterial(SIMaterial& node) {
    TraceNode("SIMaterial");
    auto* material = new ARMaterial();
    material->SetName(ARString(node.GetName().c_str()));
    material->SetDiffuse(ARColorf(node.faceColor.r, node.faceColor.g, node.faceColor.b, node.faceColor.a));
    material->SetPower(node.power);
    material->SetSpecular(ARColorf(node.specular.r, node.specular.g, node.specular.b, 1.0f));
    material->SetEmissive(ARColorf(node.emissive.r, node.emissive.g, node.emissive.b, 1.0f));
    material->SetAmbient(ARColorf(node.ambient.r, node.ambient.g, node.ambient.b, 1.0f));
    constexpr int kShadingModes[] = {1, 2, 4, 8, 16, 17};
    // The shading model indexes the table: 2 gives 4 and 5 gives 17. A number outside 0 to 5
    // leaves the mode the material was constructed with.
    if (node.shadingModel >= 0 && node.shadingModel < 6) {
        material->SetShadingMode(kShadingModes[node.shadingModel]);
    }
    const auto timeOf = [this](float k) { return KeyTime(k); };
    ForEachCurve(node, [&](const SIFCurve& curve) {
        if (const ChannelEntry* entry = FindEntry(kMaterialTable, curve.parameterName)) {
            const bool transparency = curve.parameterName == "TRANSPARENCY-A";
            BindCurve(curve, *entry, *material, scene_->GetTimer(), timeOf, &MaterialValues, &transparency);
        }
        return true;
    });
    // From here on FindMaterial can find it by name, which is how meshes and instances reach their
    // materials.
    scene_->AddObject(material);

    // Only the first texture below a material is used; any others are passed over.
    const SITexture2D* textureNode = node.FindChildOfType<SITexture2D>();
    if (!textureNode) {
        return;
    }
    const ARString textureName(textureNode->GetName().c_str());
    const std::string& image = textureNode->imageName;
    const size_t slash = image.find_last_of("\\/");
    const std::string file = slash == std::string::npos ? image : image.substr(slash + 1);
    ARTexture* texture = nullptr;
    // Tests the bare file name, case-sensitively, so a folder called VIDEO does not turn an image
    // into a video.
    if (file.find("VIDEO") != std::string::npos) {
        // Searches by exact class and by name, so materials whose texture nodes share a name share
        // one texture object. Only a newly made texture is set up from the node.
        texture = static_cast<ARTexture*>(scene_->FindObjectOfClass(typeid(ARVideoTexture), textureName));
        if (!texture) {
            texture = new ARVideoTexture();
            SetUpTexture(*texture, *textureNode);
            texture->SetSource(ARString(file.c_str()));
        }
    } else {
        texture = static_cast<ARTexture*>(scene_->FindObjectOfClass(typeid(ARImageTexture), textureName));
        if (!texture) {
            std::string folder = scene_->GetBaseFolder() ? scene_->GetBaseFolder()->GetText() : GetLoadFolder();
            // The folder may arrive with or without its separator, depending on how BuildScene
            // found it, so one is added only when it is lacking.
            if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
                folder += '/';
            }
            texture = new ARImageTexture();
            SetUpTexture(*texture, *textureNode);
            // An image keeps the folders written in its name, unlike a video, which is given its
            // bare file name: "pics/a.png" under "scenes/" becomes "scenes/pics/a.png".
            texture->SetSource(ARString((folder + image).c_str()));
        }
    }
    scene_->AddObject(texture);
    material->SetTexture(texture, 0);
}

void ARSceneBuilderXSI::SetUpTexture(ARTexture& texture, const SITexture2D& node) {
    texture.SetProjectionFlag(node.projection ? 1 : 0);
    // A mapping type outside 0 to 7 leaves the mode the texture was constructed with.
    if (node.mappingType >= 0 && node.mappingType <= 7) {
        texture.SetMappingMode(node.mappingType);
    }
    texture.SetName(ARString(node.GetName().c_str()));
}

ARTransformationSRT* ARSceneBuilderXSI::MakeTransformation(const SITransform& node) {
    auto* srt = new ARTransformationSRT();
    // Once in the scene under its node's name, the transformation can be found again by
    // ApplyConstraint, which reuses it instead of making another.
    scene_->AddObject(srt);
    srt->SetName(ARString(node.GetName().c_str()));
    SetTransformValues(*srt, node);
    return srt;
}

void ARSceneBuilderXSI::SetTransformValues(ARTransformationSRT& srt, const SITransform& node) const {
    const float angle = angleUnit_ == 0 ? kDegreesToRadians : 1.0f;
    srt.SetScaling(ARScalingf(node.scaling.x, node.scaling.y, node.scaling.z));
    srt.SetRotation(ARRotationf(node.rotation.x * angle, node.rotation.y * angle, node.rotation.z * angle));
    srt.SetTranslation(ARTranslationf(node.translation.x, node.translation.y, node.translation.z));
}

std::string ARSceneBuilderXSI::BindTransformCurves(const SIParent& owner, ARTransformationSRT& srt,
                                                   std::string_view only) {
    std::string lastName;
    const auto timeOf = [this](float k) { return KeyTime(k); };
    ForEachCurve(owner, [&](const SIFCurve& curve) {
        // rfind limited to position 0 is a starts-with test. An empty `only` accepts all names,
        // while "SCALING-" accepts SCALING-X and SCALING-XYZ but not ROTATION-X.
        if (curve.parameterName.rfind(only, 0) != 0) {
            return true;
        }
        if (const ChannelEntry* entry = FindEntry(kTransformTable, curve.parameterName)) {
            const AngleRule rule{angleUnit_ == 0 && Contains(curve.parameterName, "ROTATION")};
            BindCurve(curve, *entry, srt, scene_->GetTimer(), timeOf, &AngleValues, &rule);
            lastName = curve.GetName();
        }
        return true;
    });
    return lastName;
}

void ARSceneBuilderXSI::OnModel(SIModel& node) {
    const ARString name(node.GetName().c_str());
    // Model names are unique in the scene. A node with a name already in use puts the existing
    // model into the scene once more, and nothing else of that node is read.
    if (ARContainer* existing = scene_->FindObject(ARModel::kTypeId, name)) {
        scene_->AddObject(existing);
        return;
    }
    auto* model = new ARModel();
    model->SetName(name);
    scene_->AddObject(model);
    ARModel* parent = nullptr;
    if (const SIParent* parentNode = node.GetParent()) {
        // Works because the reader delivers parents before children. A model directly below the
        // root finds no model under the root's name and gets a null parent.
        parent = static_cast<ARModel*>(scene_->FindObject(ARModel::kTypeId, ARString(parentNode->GetName().c_str())));
    }
    model->SetParent(parent);

    const SITransform* local = nullptr;
    const SITransform* basePose = nullptr;
    for (const auto& child : node.GetChildren()) {
        const SI& each = *child;
        if (typeid(each) != typeid(SITransform)) {
            continue;
        }
        const std::string& transformName = each.GetName();
        // The name tells the two poses apart, with "SRT" tested first. If several transforms match
        // the same word, the last one counts.
        if (Contains(transformName, "SRT")) {
            local = static_cast<const SITransform*>(&each);
        } else if (Contains(transformName, "BASEPOSE")) {
            basePose = static_cast<const SITransform*>(&each);
        }
    }
    std::string lastCurve;
    if (local) {
        ARTransformationSRT* srt = MakeTransformation(*local);
        model->SetTransformation(srt);
        // Curves need a transformation to drive, so a model without a local one has its transform
        // curves ignored.
        lastCurve = BindTransformCurves(node, *srt);
    }
    // Gets no curves: it is the fixed pose from which OnEnvelope works out how skin and deformer
    // lie to each other.
    if (basePose) {
        model->SetBasePose(MakeTransformation(*basePose));
    }
    const SIMesh* lastMesh = nullptr;
    for (const auto& child : node.GetChildren()) {
        const SI& each = *child;
        if (typeid(each) == typeid(SIMesh)) {
            // Only remembered here and built after the loop, so a model with several meshes gets
            // the last one.
            lastMesh = static_cast<const SIMesh*>(&each);
        } else if (typeid(each) == typeid(SINull)) {
            // Children are handled in file order, so when a model has both a null and a visibility
            // node, the later one decides whether it starts visible.
            model->SetVisible(false);
        } else if (typeid(each) == typeid(SIVisibility)) {
            const auto& visibility = static_cast<const SIVisibility&>(each);
            model->SetVisible(visibility.visible);
            if (const SIFCurve* curve = visibility.FindChildOfType<SIFCurve>()) {
                // A constant interpolator whatever the curve's own interpolation says: visibility
                // switches at its keys and has no values in between.
                auto* interpolator = new ARConstantInterpolator();
                ARObjectManager::Instance()->Register(interpolator);
                interpolator->SetName(ARString(lastCurve.c_str()));
                model->SetVisibilityCurve(interpolator);
                interpolator->SetTimer(scene_->GetTimer());
                for (const std::vector<float>& key : curve->GetKeys()) {
                    interpolator->addKey(KeyTime(Element(key, 0)), Element(key, 1));
                }
            }
        }
    }
    if (const SIMesh* mesh = lastMesh) {
        BuildMesh(*model, *mesh);
    }
    for (const auto& child : node.GetChildren()) {
        const SI& each = *child;
        if (typeid(each) == typeid(SIConstraint)) {
            ApplyConstraint(*model, static_cast<const SIConstraint&>(each));
        }
    }
    TraceNode("SIModel");
}

ARMaterial* ARSceneBuilderXSI::FindMaterial(const std::string& name, ARMaterial* fallback) {
    auto* material = static_cast<ARMaterial*>(scene_->FindObject(ARMaterial::kTypeId, ARString(name.c_str())));
    return material ? material : fallback;
}

void ARSceneBuilderXSI::BuildMesh(ARModel& model, const SIMesh& node) {
    const SIShape* shape = node.FindChildOfType<SIShape>();
    if (!shape) {
        return;
    }
    ARMaterial* fallback = nullptr;
    // The fallback for lists whose own material name is not found; a list's own material takes
    // precedence.
    if (const SIGlobalMaterial* global = node.FindChildOfType<SIGlobalMaterial>()) {
        fallback = FindMaterial(global->materialName, nullptr);
    }
    const ARString meshName(node.GetName().c_str());
    ARMesh* mesh = model.GetMesh();
    if (!mesh) {
        mesh = static_cast<ARMesh*>(scene_->FindObjectOfClass(typeid(ARMesh), meshName));
    }
    // Creates the mesh on first need, so a node that holds a shape but no lists adds no empty mesh
    // to the scene. Repeated calls return the same mesh.
    const auto meshObject = [&]() {
        if (!mesh) {
            mesh = new ARMesh();
            scene_->AddObject(mesh);
            mesh->SetName(meshName);
            model.SetMesh(mesh);
        }
        return mesh;
    };
    // A registered array of the list's material (else the mesh's), added to the mesh.
    const auto newArray = [&](auto* array, const std::string& materialName, auto add) {
        // `add` is the ARMesh member that takes this kind of array, which lets a single helper
        // serve triangles, polygons and strips.
        ARMesh* target = meshObject();
        ARObjectManager::Instance()->Register(array);
        array->SetMaterial(FindMaterial(materialName, fallback));
        (target->*add)(array);
        return array;
    };
    for (const auto& child : node.GetChildren()) {
        const SI& each = *child;
        if (typeid(each) == typeid(SITriangleList)) {
            const auto& list = static_cast<const SITriangleList&>(each);
            AddVertices(*newArray(new ARTriangleArray(), list.materialName, &ARMesh::AddTriangleArray), *shape, list);
        } else if (typeid(each) == typeid(SIPolygonList)) {
            const auto& list = static_cast<const SIPolygonList&>(each);
            auto* array = new ARPolygonArray();
            // One count applies to the whole list: with 4, the vertices are taken as consecutive
            // groups of four.
            array->SetVerticesPerPolygon(list.polygonVertexCount);
            AddVertices(*newArray(array, list.materialName, &ARMesh::AddPolygonArray), *shape, list);
        } else if (typeid(each) == typeid(SITriStripList)) {
            const auto& list = static_cast<const SITriStripList&>(each);
            // All strips of the list share one array, and the strip lengths mark where each ends:
            // strips of 4 and 5 vertices give the lengths 4, 5 and nine vertices in a row.
            auto* array = newArray(new ARTriangleStripArray(), list.materialName, &ARMesh::AddTriangleStripArray);
            for (const auto& strip : list.GetChildren()) {
                const SI& stripNode = *strip;
                if (typeid(stripNode) == typeid(SITriStrip)) {
                    const auto& triStrip = static_cast<const SITriStrip&>(stripNode);
                    array->GetStripLengths().Append(triStrip.vertexCount);
                    AddVertices(*array, *shape, triStrip);
                }
            }
        }
    }
}

void ARSceneBuilderXSI::OnShapeAnimation(SIShapeAnimation& node) {
    // The curve supplies the key times and names the animated object; the shapes beside it supply
    // the vertex data for those keys.
    const SIFCurve* curve = node.FindChildOfType<SIFCurve>();
    if (!curve) {
        return;
    }
    // Curves name the bare object while models carry the "MDL-" prefix. The model and its mesh
    // must have been built already, otherwise the animation is dropped.
    auto* model = static_cast<ARModel*>(
        scene_->FindObject(ARModel::kTypeId, ARString(("MDL-" + curve->objectName).c_str())));
    if (!model || !model->GetMesh()) {
        return;
    }
    model->SetShapeAnimated(true);
    ARMesh& mesh = *model->GetMesh();
    ARPrimitiveArray* array = nullptr;
    // One array is animated: the mesh's first triangle array, else its first polygon array, else
    // its first strip array.
    if (mesh.GetTriangleArrays().GetCount() > 0) {
        array = mesh.GetTriangleArrays()[0];
    } else if (mesh.GetPolygonArrays().GetCount() > 0) {
        array = mesh.GetPolygonArrays()[0];
    } else if (mesh.GetTriangleStripArrays().GetCount() > 0) {
        array = mesh.GetTriangleStripArrays()[0];
    }
    // Without a frame rate or a duration, key times cannot be spread over the scene, so no
    // channels are made.
    if (!array || frameRate_ == 0.0f || endTime_ - startTime_ == 0.0f) {
        return;
    }
    const std::vector<std::vector<float>>& keys = curve->GetKeys();
    const std::vector<std::unique_ptr<SI>>& shapes = node.GetChildren();
    // Channels 0 to 2 carry the position and 16 to 18 the normal, in the order of `values` below.
    constexpr int kChannels[6] = {0, 1, 2, 16, 17, 18};
    ARArray<ARVertex*>& vertices = array->GetVertices();
    for (size_t v = 0; v < vertices.GetCount(); ++v) {
        ARVertex& vertex = *vertices[v];
        ARLinearInterpolator* channels[6] = {};
        for (int i = 0; i < 6; ++i) {
            // The vertex owns its channels' interpolators; they are not registered.
            auto* interpolator = new ARLinearInterpolator();
            interpolator->SetTimer(scene_->GetTimer());
            // When the vertex refuses the channel, the interpolator still belongs to this loop and
            // is deleted here. The null entry makes the key loop skip that channel.
            if (!vertex.AddChannel(interpolator, kChannels[i])) {
                delete interpolator;
                interpolator = nullptr;
            }
            channels[i] = interpolator;
        }
        // Key k is paired with child k, counting children of any kind. The pairing holds as long
        // as the shapes come before the curve; a child that is not a shape uses up its key.
        for (size_t k = 0; k < keys.size() && k < shapes.size(); ++k) {
            const SI& each = *shapes[k];
            if (typeid(each) != typeid(SIShape)) {
                continue;
            }
            const auto& shape = static_cast<const SIShape&>(each);
            const float t = KeyTime(Element(keys[k], 0));
            const SIVector3* position = Entry(shape.GetPositions(), vertex.GetIndex());
            const ARVector3f place = position ? Vector(*position) : ARVector3f();
            const SIVector3* normal = Entry(shape.GetNormals(), vertex.GetIndex());
            // A missing or zero normal would give the lighting no direction, so the normal the
            // vertex got in BuildMesh is kept for this key.
            const ARVector3f facing =
                normal && !(normal->x == 0.0f && normal->y == 0.0f && normal->z == 0.0f) ? Vector(*normal)
                                                                                       : vertex.GetNormal();
            const float values[6] = {place.x, place.y, place.z, facing.x, facing.y, facing.z};
            for (int i = 0; i < 6; ++i) {
                if (channels[i]) {
                    channels[i]->addKey(t, values[i]);
                }
            }
        }
    }
    TraceNode("SIShapeAnimation");
}

ARModel* ARSceneBuilderXSI::FindModel(const std::string& name) const {
    return static_cast<ARModel*>(scene_->FindObject(ARModel::kTypeId, ARString(name.c_str())));
}

const SIModel* ARSceneBuilderXSI::FindModelNode(const std::string& name) const {
    return parser_ ? parser_->FindModel(name) : nullptr;
}

void ARSceneBuilderXSI::OnEnvelope(SIEnvelope& node) {
    ARModel* skinned = FindModel(node.modelName);
    ARModel* deformer = FindModel(node.deformerName);
    // Both models must be in the scene by now; otherwise the envelope is dropped before a bone
    // exists.
    if (!skinned || !deformer) {
        return;
    }
    auto* bone = new ARBone();
    hasBones_ = true;
    skinned->SetSkinningRole(true);
    deformer->SetSkinningRole(true);
    const std::string& deformerName = node.deformerName;
    // A case-sensitive search for any of three markers anywhere in the deformer's name.
    bone->SetSkeleton(Contains(deformerName, "eff") || Contains(deformerName, "chn") || Contains(deformerName, "jnt"));
    const std::map<int, float>& weights = node.GetWeights();
    if (!weights.empty() && skinned->GetMesh()) {
        ARMesh& mesh = *skinned->GetMesh();
        // Gives the bone one weight per mesh vertex, in the order triangle, polygon, strip arrays,
        // so a weight's position in the list identifies its vertex. Vertices the envelope does not
        // mention get 0 to keep the lists aligned.
        const auto append = [&](auto& arrays) {
            for (size_t a = 0; a < arrays.GetCount(); ++a) {
                ARArray<ARVertex*>& vertices = arrays[a]->GetVertices();
                for (size_t v = 0; v < vertices.GetCount(); ++v) {
                    // Weights are keyed by position index, which several vertices may share: if
                    // index 7 is used by three triangles, its weight is appended three times.
                    const auto found = weights.find(vertices[v]->GetIndex());
                    bone->GetWeights().Append(found == weights.end() ? 0.0f : found->second);
                }
            }
        };
        append(mesh.GetTriangleArrays());
        append(mesh.GetPolygonArrays());
        append(mesh.GetTriangleStripArrays());
    }
    // Read from the right, it takes a point from the skin's space through the skin's base pose and
    // then into the deformer's space. With the skin at x = 5 and the deformer at x = 3, unrotated
    // and unscaled, it moves points by 2 along x.
    const Matrix4 skinInDeformer = InverseMatrix(deformer->GetBasePose()) * LocalMatrix(skinned->GetBasePose());
    bone->SetBaseMatrix(ARMatrix44f(&skinInDeformer.m[0][0], false));
    scene_->AddObject(bone);
    skinned->AddBone(bone);
    bone->SetDeformer(deformer);
    bone->SetDeformedModel(skinned);
    // The creation order matters to LinkBoneParents, which takes the first bone that fits.
    bones_.push_back(bone);
    TraceNode("SIEnvelope");
}

void ARSceneBuilderXSI::LinkBoneParents() {
    for (ARBone* bone : bones_) {
        ARModel* parent = bone->GetDeformer() ? bone->GetDeformer()->GetParent() : nullptr;
        if (!parent) {
            continue;
        }
        for (ARBone* candidate : bones_) {
            // Several bones can have the same deformer, one for each envelope that names it, so
            // the search stops at the earliest. A bone whose deformer has no parent, or whose
            // parent deforms nothing, gets no parent from here.
            if (candidate->GetDeformer() == parent) {
                bone->SetParentBone(candidate);
                break;
            }
        }
    }
}

void ARSceneBuilderXSI::OnInstance(SIInstance& node) {
    hasInstances_ = true;
    if (const SIParent* parent = node.GetParent()) {
        if (ARModel* model = FindModel(parent->GetName())) {
            // Stores only the prefixed name, since the model referred to may not exist yet;
            // BuildInstances looks it up after the parse.
            model->SetInstanceOf(true, ARString(("MDL-" + node.modelName).c_str()));
            Trace("[ARSceneBuilderXSI] SIInstance");
        }
    }
}

void ARSceneBuilderXSI::BuildInstances() {
    ARArray<ARContainer*>& drawList = *scene_->GetModels();
    // Works on a copy because clones are inserted into the draw list inside the loop below;
    // walking the live list would shift positions and visit the clones too.
    std::vector<ARContainer*> entries;
    for (size_t i = 0; i < drawList.GetCount(); ++i) {
        entries.push_back(drawList[i]);
    }
    for (ARContainer* entry : entries) {
        // The list also holds matrix markers, so the type is checked before the cast.
        if (entry->GetTypeId() != ARModel::kTypeId) {
            continue;
        }
        auto* model = static_cast<ARModel*>(entry);
        if (!model->IsInstance() || !model->GetInstanceOf()) {
            continue;
        }
        const std::string instanceName = model->GetInstanceOf()->GetText();
        ARModel* referenced = FindModel(instanceName);
        if (!referenced) {
            continue;
        }
        Trace(std::string("[ARSceneBuilderXSI] now building instance ") + model->GetName().GetText() + " " +
              instanceName);
        // The mesh is shared, not duplicated, so a later change to it shows in the model and its
        // instances alike.
        model->SetMesh(referenced->GetMesh());
        // The instance's own node is consulted here, so an instance can have a default material
        // that differs from the model it repeats.
        if (const SIModel* own = FindModelNode(model->GetName().GetText())) {
            if (const SIGlobalMaterial* global = own->FindChildOfType<SIGlobalMaterial>()) {
                if (ARMaterial* material = FindMaterial(global->materialName, nullptr)) {
                    model->SetDefaultMaterial(material);
                }
            }
        }
        const SIModel* referencedNode = FindModelNode(instanceName);
        if (!referencedNode) {
            continue;
        }
        std::vector<ARContainer*> clones;
        for (const auto& child : referencedNode->GetChildren()) {
            const SI& each = *child;
            if (typeid(each) == typeid(SIModel)) {
                CloneModelTree(clones, model, static_cast<const SIModel&>(each));
            }
        }
        // Each clone goes in after the previous one. Inserting them all directly after the model
        // would reverse them and put the pops before the pushes. They end up ahead of the
        // instance's own pop marker and so are drawn under its matrix.
        ARContainer* anchor = model;
        for (ARContainer* clone : clones) {
            scene_->InsertObjectAfter(anchor, clone);
            anchor = clone;
        }
    }
}

// Appends a subtree in drawing order without touching the scene: for a node A with a child B the
// list becomes push, A, push, B, pop, pop. The caller inserts the list.
void ARSceneBuilderXSI::CloneModelTree(std::vector<ARContainer*>& clones, ARModel* parentClone, const SIModel& node) {
    ARModel* source = FindModel(node.GetName());
    // A node whose model is not in the scene is left out together with everything below it, and
    // before its push is made, so the markers stay balanced.
    if (!source) {
        return;
    }
    auto* push = new ARMatrixStack();
    push->SetName(ARString("PushMatrix"));
    push->SetPush();
    clones.push_back(push);
    auto* copy = new ARModel(*source);
    // Replaces the parent taken over from the source, so the copied tree hangs from the instance
    // and not from the original.
    copy->SetParent(parentClone);
    clones.push_back(copy);
    for (const auto& child : node.GetChildren()) {
        const SI& each = *child;
        if (typeid(each) == typeid(SIModel)) {
            CloneModelTree(clones, copy, static_cast<const SIModel&>(each));
        }
    }
    auto* pop = new ARMatrixStack();
    pop->SetName(ARString("PopMatrix"));
    pop->SetPop();
    clones.push_back(pop);
}

void ARSceneBuilderXSI::ApplyConstraint(ARModel& model, const SIConstraint& node) {
    static constexpr std::string_view kKinds[] = {"", "POSITION", "SCALING", "DIRECTION", "ORIENTATION",
                                                  "UP_VECTOR", "PREFERED_AXIS", "INTEREST"};
    // The kind is the position of the type's name in kKinds. The search starts at 1, so an empty
    // or unknown type stays 0 and is neither followed nor reported.
    int kind = 0;
    for (int k = 1; k < 8; ++k) {
        if (node.type == kKinds[k]) {
            kind = k;
        }
    }
    const bool followed = kind == 1 || kind == 2 || kind == 4;
    const auto unsupported = [&]() {
        if (kind == 3 || kind >= 5) {
            Trace("Sorry, constraint of " + std::string(kKinds[kind]) + " is not supported!");
        }
    };
    for (int i = 0; i < node.objectCount; ++i) {
        // The loop runs to the count the file states, which may exceed the names it lists; a
        // missing name reads as empty and becomes just "MDL-".
        const std::string name =
            static_cast<size_t>(i) < node.constrainingObjects.size() ? node.constrainingObjects[static_cast<size_t>(i)] : "";
        const std::string modelName = "MDL-" + name;
        const SIModel* constraining = FindModelNode(modelName);
        if (!constraining) {
            // An unknown object ends the whole constraint, not just this entry; transformations
            // appended for earlier objects stay.
            return;
        }
        // The constraining object's ancestors, nearest first; an ancestor without a transform adds nothing.
        for (const SIParent* ancestor = constraining->GetParent(); ancestor && typeid(*ancestor) == typeid(SIModel);
             ancestor = ancestor->GetParent()) {
            const SITransform* transform = ancestor->FindChildOfType<SITransform>();
            if (!transform) {
                continue;
            }
            // An ancestor's transformation that already exists is used itself, not copied, so the
            // constrained model follows the object the ancestor's own model uses. When there is
            // none yet, it is made from the node.
            auto* srt = static_cast<ARTransformationSRT*>(
                scene_->FindObjectOfClass(typeid(ARTransformationSRT), ARString(transform->GetName().c_str())));
            if (!srt) {
                srt = MakeTransformation(*transform);
            } else {
                SetTransformValues(*srt, *transform);
            }
            model.AddConstraint({srt, 4096});
            BindTransformCurves(*ancestor, *srt);
        }
        // An object already built lends a copy of its current transformation, and its node is not
        // read further. The code after this block handles an object that comes later in the file.
        if (ARModel* built = FindModel(modelName)) {
            if (followed && built->GetTransformation()) {
                auto* copy = new ARTransformationSRT(*built->GetTransformation());
                scene_->AddObject(copy);
                model.AddConstraint({copy, kind});
            }
            unsupported();
            continue;
        }
        const SITransform* local = nullptr;
        for (const auto& child : constraining->GetChildren()) {
            const SI& each = *child;
            if (typeid(each) == typeid(SITransform) && Contains(each.GetName(), "SRT")) {
                local = static_cast<const SITransform*>(&each);
                break;
            }
        }
        if (!local) {
            continue;
        }
        if (followed) {
            // Only the constrained part is filled in and the rest keeps its constructed state. A
            // POSITION constraint sets the translation and binds just the "TRANSLATION-" curves,
            // so the model does not take over the object's rotation or scale.
            auto* srt = new ARTransformationSRT();
            const float angle = angleUnit_ == 0 ? kDegreesToRadians : 1.0f;
            std::string_view only;
            if (kind == 1) {
                srt->SetTranslation(ARTranslationf(local->translation.x, local->translation.y, local->translation.z));
                only = "TRANSLATION-";
            } else if (kind == 2) {
                srt->SetScaling(ARScalingf(local->scaling.x, local->scaling.y, local->scaling.z));
                only = "SCALING-";
            } else {
                srt->SetRotation(
                    ARRotationf(local->rotation.x * angle, local->rotation.y * angle, local->rotation.z * angle));
                only = "ROTATION-";
            }
            scene_->AddObject(srt);
            model.AddConstraint({srt, kind});
            BindTransformCurves(*constraining, *srt, only);
        }
        unsupported();
    }
}

} // namespace Velmora
