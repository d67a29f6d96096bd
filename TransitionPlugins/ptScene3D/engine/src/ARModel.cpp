// The model: its transform and constraints, and the drawing of its mesh with the eight emitters.
#include "ptScene3DEngine/ARModel.h"

#include "ptScene3DEngine/ARBone.h"
#include "ptScene3DEngine/ARInterpolator.h"
#include "ptScene3DEngine/ARMaterial.h"
#include "ptScene3DEngine/ARMatrix44f.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARPolygonArray.h"
#include "ptScene3DEngine/ARRenderer.h"
#include "ptScene3DEngine/ARScene.h"
#include "ptScene3DEngine/ARTexture.h"
#include "ptScene3DEngine/ARTransformationSRT.h"
#include "ptScene3DEngine/ARTriangleArray.h"
#include "ptScene3DEngine/ARTriangleStripArray.h"
#include "ptScene3DEngine/ARVertex.h"

#include "OpenGL/GlApi.h"

#include "SceneMath.h"

#include <algorithm>
#include <vector>

namespace Velmora {
namespace {

// EmitArray casts the array by this kind without a check, so the kind must match the list the
// array came from.
enum ArrayKind { kTriangles, kPolygons, kStrips };

// The blend leaves the rest to the remainder matrices below this sum.
constexpr float kWholeWeight = 0.99999f;

// glTranslatef, glRotatef z, y, x (degrees) and glScalef.
void SendSrt(const Gl::Api& gl, const ARVector3f& s, const ARVector3f& degrees, const ARVector3f& t) {
    // GL multiplies each call on the right, so a vertex is scaled first, then turned about x, y
    // and z, and moved last.
    gl.Translatef(t.x, t.y, t.z);
    gl.Rotatef(degrees.z, 0.0f, 0.0f, 1.0f);
    gl.Rotatef(degrees.y, 0.0f, 1.0f, 0.0f);
    gl.Rotatef(degrees.x, 1.0f, 0.0f, 0.0f);
    gl.Scalef(s.x, s.y, s.z);
}

ARVector3f Degrees(const ARVector3f& radians) {
    return ARVector3f(radians.x * kDegreesPerRadian, radians.y * kDegreesPerRadian, radians.z * kDegreesPerRadian);
}

// The transformation's values at `t`, sent as SendSrt does; nothing without a transformation.
void SendTransformationAt(const Gl::Api& gl, ARTransformationSRT* transformation, int t) {
    if (!transformation) {
        return;
    }
    const ARVector3f s = transformation->EvaluateScaling(t).scale;
    const ARVector3f r = Degrees(transformation->EvaluateRotation(t).angles);
    const ARVector3f p = transformation->EvaluateTranslation(t).offset;
    SendSrt(gl, s, r, p);
}

// GL returns the matrix column by column: the translation is in elements 12 to 14 and the diagonal
// in 0, 5 and 10.
std::array<float, 16> ModelView(const Gl::Api& gl) {
    std::array<float, 16> m{};
    gl.GetFloatv(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

// The first three rows of `m` over m33 (a copy when m33 is 0).
ARMatrix34f AffinePart(const std::array<float, 16>& m) {
    ARMatrix34f affine = ARMatrix34f::FromColumnMajor(m.data());
    if (m[15] != 0.0f) {
        affine.Scale(1.0f / m[15]);
    }
    return affine;
}

ARVector3f Add(const ARVector3f& a, const ARVector3f& b, float w) {
    return ARVector3f(a.x + b.x * w, a.y + b.y * w, a.z + b.z * w);
}

} // namespace

// What SetUpArray settles once per array and the emitters then read for each vertex.
struct ARModel::ArrayState {
    ARMaterial* material = nullptr;
    ARTexture* texture = nullptr;
    bool colourMode = false;
    float alpha = 1.0f;
    bool onlyOpaque = false; // every fragment has alpha 1
};

ARModel::ARModel() = default;

// The copy refers to the same transformation, mesh and parent as the other model but gets its own
// instanceOf_ string. lastFrame_ and the cached matrices are not in the list, so they start from
// their initial values, and the copy belongs to no scene until an owner is set.
ARModel::ARModel(const ARModel& other)
    : ARContainer(other), transformation_(other.transformation_), basePose_(other.basePose_),
      visibleSetting_(other.visibleSetting_), bones_(other.bones_), shapeAnimated_(other.shapeAnimated_),
      constraints_(other.constraints_), skinningRole_(other.skinningRole_), isInstance_(other.isInstance_),
      instanceOf_(other.instanceOf_ ? std::make_unique<ARString>(*other.instanceOf_) : nullptr),
      defaultMaterial_(other.defaultMaterial_), parent_(other.parent_), visibilityCurve_(other.visibilityCurve_),
      visible_(other.visible_), depth_(other.depth_), mesh_(other.mesh_) {
    SetOwnerScene(nullptr);
}

ARModel::~ARModel() = default;

// With a visibility curve, visible_ lasts only until Draw evaluates the curve; visibleSetting_
// keeps the value set here.
void ARModel::SetVisible(bool visible) {
    visibleSetting_ = visible ? 1 : 0;
    visible_ = visibleSetting_;
}

void ARModel::SetInstanceOf(bool isInstance, const ARString& name) {
    isInstance_ = isInstance ? 1 : 0;
    if (instanceOf_) {
        *instanceOf_ = name;
    } else {
        instanceOf_ = std::make_unique<ARString>(name);
    }
}

void ARModel::AddBone(ARBone* bone) {
    if (bone) {
        bones_.Append(bone);
    }
}

void ARModel::Apply(int t) {
    if (enabled_ != 1) {
        return;
    }
    ApplyTransform(t);
    if (mesh_) {
        Draw(t);
    }
    // Set after drawing, because ApplyTransform and Draw compare t with the earlier value to
    // decide whether to compute their matrices or reuse them.
    lastFrame_ = t;
}

void ARModel::ApplyTransform(int t) {
    if (skinningRole_) {
        return;
    }
    const Gl::Api& gl = Gl::GetApi();
    if (t == lastFrame_) {
        // A further pass at the same t loads the matrix instead of multiplying it in, because the
        // cached one already contains what the parents had set up.
        gl.LoadMatrixf(cachedModelView_.data());
        return;
    }
    if (transformation_) {
        if (constraints_.IsEmpty()) {
            transformation_->Apply(t);
        } else {
            ARVector3f s = transformation_->EvaluateScaling(t).scale;
            ARVector3f r = Degrees(transformation_->EvaluateRotation(t).angles);
            ARVector3f p = transformation_->EvaluateTranslation(t).offset;
            std::array<float, 16> scratch{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            // The constraints build up on an identity matrix of their own, so what they read back
            // is free of the parents' matrix. The model's own values stand in s, r and p until a
            // constraint replaces them.
            gl.PushMatrix();
            gl.LoadIdentity();
            for (const ConstraintTransformation& constraint : constraints_) {
                ARTransformationSRT* source = constraint.source;
                if (!source) {
                    continue;
                }
                switch (constraint.kind) {
                case 1: {
                    // The new position is read back from the built-up matrix, so earlier
                    // constraints act on it: after a scale of 2, an offset of (1, 0, 0) gives p =
                    // (2, 0, 0).
                    const ARVector3f offset = source->EvaluateTranslation(t).offset;
                    gl.Translatef(offset.x, offset.y, offset.z);
                    scratch = ModelView(gl);
                    p = ARVector3f(scratch[12], scratch[13], scratch[14]);
                    break;
                }
                case 2: {
                    const ARVector3f scale = source->EvaluateScaling(t).scale;
                    gl.Scalef(scale.x, scale.y, scale.z);
                    scratch = ModelView(gl);
                    s = ARVector3f(scratch[0], scratch[5], scratch[10]);
                    break;
                }
                case 4: {
                    // The angles come straight from the source, so the last constraint of this
                    // kind decides r. The turn still goes into the built-up matrix, where later
                    // constraints meet it.
                    r = Degrees(source->EvaluateRotation(t).angles);
                    gl.Rotatef(r.z, 0.0f, 0.0f, 1.0f);
                    gl.Rotatef(r.y, 0.0f, 1.0f, 0.0f);
                    gl.Rotatef(r.x, 1.0f, 0.0f, 0.0f);
                    scratch = ModelView(gl);
                    break;
                }
                case 4096:
                    SendTransformationAt(gl, source, t);
                    break;
                default:
                    break;
                }
            }
            gl.PopMatrix();
            SendSrt(gl, s, r, p);
        }
    }
    // Stored without a transformation too; the cache then holds the matrix that was current on
    // entry.
    cachedModelView_ = ModelView(gl);
}

// Uses GL's matrix stack as a calculator, from the identity up, and restores it at the end. It
// fills the remainder matrices of this model and a skin and a normal matrix in each bone.
// transformation_ must not be null here; Draw checks that before calling.
void ARModel::ComputeSkinningMatrices(int t) {
    const Gl::Api& gl = Gl::GetApi();
    gl.PushMatrix();
    gl.LoadIdentity();
    std::vector<ARModel*> chain;
    for (ARModel* model = this; model; model = model->parent_) {
        if (std::find(chain.begin(), chain.end(), model) != chain.end()) {
            break; // a parent loop: the chain stops where it closes
        }
        chain.push_back(model);
    }
    // The chain was gathered from this model up to the root. It is sent in reverse, since a
    // parent's transform has to stand to the left of its child's.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        SendTransformationAt(gl, (*it)->transformation_, t);
    }
    std::array<float, 16> m = ModelView(gl);
    remainderMatrix_ = AffinePart(m);
    // Normals take the inverse transpose, which keeps them perpendicular under uneven scaling: a
    // scale of 2 along x becomes 0.5 for the normal's x.
    remainderNormalMatrix_ = ARMatrix33f::FromColumnMajor(m.data());
    remainderNormalMatrix_.Invert();
    remainderNormalMatrix_.Transpose();

    gl.LoadIdentity();
    const ARVector3f s = transformation_->EvaluateScaling(t).scale;
    const ARVector3f r = Degrees(transformation_->EvaluateRotation(t).angles);
    const ARVector3f p = transformation_->EvaluateTranslation(t).offset;
    std::vector<ARBone*> boneChain;
    for (ARBone* bone : bones_) {
        if (!bone) {
            continue;
        }
        gl.PushMatrix();
        // A bone that is not a skeleton starts from the model's own transform instead of the
        // identity.
        if (!bone->IsSkeleton()) {
            SendSrt(gl, s, r, p);
        }
        boneChain.clear();
        for (ARBone* link = bone; link; link = link->GetParentBone()) {
            if (std::find(boneChain.begin(), boneChain.end(), link) != boneChain.end()) {
                break;
            }
            boneChain.push_back(link);
        }
        // From the root bone down to this one; a link without a deformer adds nothing.
        for (auto it = boneChain.rbegin(); it != boneChain.rend(); ++it) {
            ARModel* deformer = (*it)->GetDeformer();
            SendTransformationAt(gl, deformer ? deformer->transformation_ : nullptr, t);
        }
        float base[16];
        bone->GetBaseMatrix().ToColumnMajor(base);
        // Multiplied in last, the base matrix is the first to act on a vertex, before the
        // transforms of the bone chain.
        gl.MultMatrixf(base);
        m = ModelView(gl);
        bone->GetSkinMatrix() = AffinePart(m);
        ARMatrix33f normal = ARMatrix33f::FromColumnMajor(m.data());
        normal.Invert();
        normal.Transpose();
        bone->GetNormalMatrix() = normal;
        gl.PopMatrix();
    }
    gl.PopMatrix();
}

void ARModel::Draw(int t) {
    // The curve overrides SetVisible; any value but 0 shows the model.
    if (visibilityCurve_) {
        visible_ = visibilityCurve_->evaluate(t) != 0.0f ? 1 : 0;
    }
    if (!visible_ || !mesh_) {
        return;
    }
    if (!bones_.IsEmpty()) {
        if (!transformation_) {
            return; // skinning needs the model's own transformation: nothing to place the mesh by
        }
        // A later pass at the same t reuses the matrices from the first.
        if (t != lastFrame_) {
            ComputeSkinningMatrices(t);
        }
    }
    const ARMatrix44f modelView(cachedModelView_.data(), true);
    // Bone weights are indexed through the whole mesh: triangle arrays first, then polygons, then
    // strips, so the order of the drawList calls below matters. After a triangle array of 6
    // references, the next array's first vertex has index 6.
    size_t weightBase = 0;
    auto drawList = [&](auto& list, int kind) {
        if (list.IsEmpty()) {
            return;
        }
        // Each list measures its first array only, and a later list that is not empty replaces
        // depth_.
        const ARVector3f centroid = list[0]->GetCentroid();
        depth_ = ARMatrix44f::TransformedLength(modelView, ARVector4f(centroid.x, centroid.y, centroid.z, 1.0f));
        for (auto* array : list) {
            EmitArray(*array, kind, t, weightBase);
            // Also advances when EmitArray skipped the array; otherwise the weights of the
            // following arrays would be read from the wrong place.
            weightBase += array->GetVertices().GetCount();
        }
    };
    drawList(mesh_->GetTriangleArrays(), kTriangles);
    drawList(mesh_->GetPolygonArrays(), kPolygons);
    drawList(mesh_->GetTriangleStripArrays(), kStrips);
    const Gl::Api& gl = Gl::GetApi();
    // Switched off so that texture generation and lighting set up for this mesh do not reach what
    // is drawn next.
    gl.Disable(GL_TEXTURE_GEN_S);
    gl.Disable(GL_TEXTURE_GEN_T);
    gl.Disable(GL_LIGHTING);
}

void ARModel::SetUpArray(ARPrimitiveArray& array, int t, ArrayState& state) {
    const Gl::Api& gl = Gl::GetApi();
    projectionOrigin_ = array.GetMinimum();
    projectionSize_ = array.GetExtent();
    state.material = array.GetMaterial() ? array.GetMaterial() : defaultMaterial_;
    ARRenderer* renderer = ARRenderer::GetInstance();
    const float opacity = renderer ? renderer->GetCurrentOpacity() : 1.0f;
    state.colourMode = state.material && state.material->GetShadingMode() == 17;
    if (state.colourMode) {
        ARScene* scene = renderer ? renderer->GetCurrentScene() : nullptr;
        if (scene) {
            // Needed only in mode 17, where SendColour applies them to the vertex colours; the
            // other modes get theirs in ARMaterial::Apply.
            colourScale_ = scene->GetColourScale();
            colourOffset_ = scene->GetColourOffset();
        }
    }
    if (!state.material) {
        gl.Disable(GL_TEXTURE_1D);
        gl.Disable(GL_TEXTURE_2D);
        gl.Disable(GL_LIGHTING);
        state.texture = nullptr;
        state.alpha = opacity;
        if (renderer) {
            renderer->NoteTranslucentArray(); // the colour is whatever was set before
        }
        return;
    }
    state.material->Apply(t);
    state.texture = state.material->GetTexture(0);
    if (state.texture) {
        const int32_t mode = state.texture->GetMappingMode();
        if (mode == 5 || mode == 6 || mode == 7) {
            // With these mapping modes TextureCoordinates returns false, so the emitters send no
            // coordinates and leave them to GL's own generation.
            projectTexture_ = 1;
            generatedTexCoords_ = 1;
        } else {
            projectTexture_ = state.texture->GetProjectionFlag();
            generatedTexCoords_ = 0;
        }
    } else {
        projectTexture_ = 0;
        generatedTexCoords_ = 0;
        gl.Disable(GL_TEXTURE_1D);
        gl.Disable(GL_TEXTURE_2D);
    }
    // Must follow the material's Apply, which computes the effective opacity; the renderer's
    // opacity is not yet in it.
    state.alpha = opacity * state.material->GetEffectiveOpacity();
    state.onlyOpaque = state.material->DrawsOnlyOpaque();
    if (renderer && !state.onlyOpaque) {
        renderer->NoteTranslucentArray(); // vertex colours (mode 17) among them
    }
}

void ARModel::EmitArray(ARPrimitiveArray& array, int kind, int t, size_t weightBase) {
    ArrayState state;
    SetUpArray(array, t, state);
    if (state.onlyOpaque && ARRenderer::GetInstance()->IsApplyingTranslucent()) {
        return; // the alpha test would let none of its fragments through
    }
    const Gl::Api& gl = Gl::GetApi();
    ARArray<ARVertex*>& refs = array.GetVertices();
    const size_t n = refs.GetCount();
    const bool skinned = !bones_.IsEmpty();
    // Null references are skipped but still count, so weightBase + k stays the vertex's place in
    // the bone weights.
    auto emitRange = [&](size_t start, size_t count) {
        for (size_t k = start; k < start + count; ++k) {
            if (ARVertex* vertex = refs[k]) {
                vertex->UpdateChannels(t);
                EmitVertex(vertex, weightBase + k, state);
            }
        }
    };
    switch (kind) {
    case kTriangles:
        gl.Begin(GL_TRIANGLES);
        // One or two references left over at the end are dropped: 8 give two triangles.
        for (size_t i = 0; i + 3 <= n; i += 3) {
            if (skinned) {
                emitRange(i, 3);
                continue;
            }
            for (size_t k = i; k < i + 3; ++k) {
                if (refs[k]) {
                    refs[k]->UpdateChannels(t);
                }
            }
            for (size_t k = i; k < i + 3; ++k) {
                if (refs[k]) {
                    EmitVertex(refs[k], weightBase + k, state);
                }
            }
        }
        gl.End();
        break;
    case kPolygons: {
        const int32_t perPolygon = static_cast<ARPolygonArray&>(array).GetVerticesPerPolygon();
        // A step of 0 would never move start forward, and the loop below would not end.
        if (perPolygon <= 0) {
            break;
        }
        const size_t k = static_cast<size_t>(perPolygon);
        // Only full polygons are sent: 10 references at 4 each give two, and the last 2 are left
        // out.
        for (size_t start = 0; start + k <= n; start += k) {
            gl.Begin(GL_POLYGON);
            emitRange(start, k);
            gl.End();
        }
        break;
    }
    case kStrips: {
        size_t start = 0;
        for (int length : static_cast<ARTriangleStripArray&>(array).GetStripLengths()) {
            // The sign is tested before the cast, which would turn a negative length into a huge
            // one. start never exceeds n, so n - start cannot wrap: with 10 references, lengths 4
            // and 7 send the first strip and stop, as 7 > 6.
            if (length < 0 || static_cast<size_t>(length) > n - start) {
                break; // the strip runs past the references: it and the rest are not sent
            }
            gl.Begin(GL_TRIANGLE_STRIP);
            emitRange(start, static_cast<size_t>(length));
            gl.End();
            start += static_cast<size_t>(length);
        }
        break;
    }
    default:
        break;
    }
}

void ARModel::EmitVertex(ARVertex* vertex, size_t index, const ArrayState& state) {
    const bool textured = state.texture != nullptr;
    if (bones_.IsEmpty()) {
        if (textured && state.colourMode) {
            EmitTexturedColoured(vertex, state.alpha);
        } else if (textured) {
            EmitTextured(vertex);
        } else if (state.colourMode) {
            EmitColoured(vertex, state.alpha);
        } else {
            const Gl::Api& gl = Gl::GetApi();
            gl.Normal3f(vertex->GetNormal().x, vertex->GetNormal().y, vertex->GetNormal().z);
            gl.Vertex3f(vertex->GetPosition().x, vertex->GetPosition().y, vertex->GetPosition().z);
        }
        return;
    }
    if (textured && state.colourMode) {
        EmitSkinnedTexturedColoured(vertex, index, bones_, state.alpha);
    } else if (textured) {
        EmitSkinnedTextured(vertex, index, bones_);
    } else if (state.colourMode) {
        EmitSkinnedColoured(vertex, index, bones_, state.alpha);
    } else {
        EmitSkinned(vertex, index, bones_);
    }
}

// False means there is nothing to send, and u and v keep what the caller put there. Projection
// applies when projectTexture_ asks for it or, with projectUnlessOwn as the skinned emitters pass
// it, when the vertex has no coordinates of its own.
bool ARModel::TextureCoordinates(const ARVertex& vertex, bool projectUnlessOwn, float& u, float& v) const {
    const bool project = projectTexture_ || (projectUnlessOwn && !vertex.HasTextureCoordinates());
    if (!project) {
        if (!vertex.HasTextureCoordinates()) {
            return false;
        }
        u = vertex.GetTextureCoordinates().x;
        v = vertex.GetTextureCoordinates().y;
        return true;
    }
    // A box with no width or height would divide by 0.
    if (generatedTexCoords_ || projectionSize_.x == 0.0f || projectionSize_.y == 0.0f) {
        return false;
    }
    // With the box starting at x = 10 and 4 wide, a vertex at x = 12 gets u = 0.5.
    u = (vertex.GetPosition().x - projectionOrigin_.x) / projectionSize_.x;
    v = (vertex.GetPosition().y - projectionOrigin_.y) / projectionSize_.y;
    return true;
}

void ARModel::SendColour(const ARVertex& vertex, float alpha, ARColorf* cache) {
    const ARColorf& c = vertex.GetColour();
    // Scale first, then offset: red 0.5 with scale 0.5 and offset 0.25 gives 0.5. The alpha
    // argument enters before the offset, so the offset is not faded by it.
    const ARColorf out(c.red * colourScale_.x + colourOffset_.x, c.green * colourScale_.y + colourOffset_.y,
                       c.blue * colourScale_.z + colourOffset_.z, c.alpha * colourScale_.w * alpha + colourOffset_.w);
    if (cache) {
        cache->red = out.red;
        cache->green = out.green;
        cache->blue = out.blue;
        cache->alpha = out.alpha;
    }
    Gl::GetApi().Color4f(out.red, out.green, out.blue, out.alpha);
}

// Colour and normal go before the position, because Vertex3f issues the vertex with whatever
// attributes are current.
void ARModel::EmitColoured(ARVertex* vertex, float alpha) {
    SendColour(*vertex, alpha, nullptr);
    const Gl::Api& gl = Gl::GetApi();
    gl.Normal3f(vertex->GetNormal().x, vertex->GetNormal().y, vertex->GetNormal().z);
    gl.Vertex3f(vertex->GetPosition().x, vertex->GetPosition().y, vertex->GetPosition().z);
}

void ARModel::EmitTextured(ARVertex* vertex) {
    const Gl::Api& gl = Gl::GetApi();
    float u = 0.0f;
    float v = 0.0f;
    if (TextureCoordinates(*vertex, false, u, v)) {
        gl.TexCoord2f(u, v);
    }
    gl.Normal3f(vertex->GetNormal().x, vertex->GetNormal().y, vertex->GetNormal().z);
    gl.Vertex3f(vertex->GetPosition().x, vertex->GetPosition().y, vertex->GetPosition().z);
}

void ARModel::EmitTexturedColoured(ARVertex* vertex, float alpha) {
    const Gl::Api& gl = Gl::GetApi();
    float u = 0.0f;
    float v = 0.0f;
    if (TextureCoordinates(*vertex, false, u, v)) {
        gl.TexCoord2f(u, v);
    }
    EmitColoured(vertex, alpha);
}

// Adds up the vertex as each bone would place it, times that bone's weight, and leaves the result
// in the vertex's cache for the caller to send. A bone with no weights is skipped, and one whose
// list ends before index counts as 0.
void ARModel::Blend(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones) {
    const ARVector3f& position = vertex->GetPosition();
    const ARVector3f& normal = vertex->GetNormal();
    ARVector3f n(0.0f, 0.0f, 0.0f);
    ARVector3f p(0.0f, 0.0f, 0.0f);
    float sum = 0.0f;
    for (ARBone* bone : bones) {
        if (!bone || bone->GetWeights().IsEmpty()) {
            continue;
        }
        const ARArray<float>& weights = bone->GetWeights();
        const float w = index < weights.GetCount() ? weights[index] : 0.0f;
        n = Add(n, bone->GetNormalMatrix().Transform(normal), w);
        p = Add(p, bone->GetSkinMatrix().TransformPoint(position), w);
        sum += w;
    }
    // The model's own parent chain takes the weight that is missing: bones of 0.5 and 0.3 leave
    // 0.2 for it, and a vertex without weights follows it entirely.
    if (sum < kWholeWeight) {
        const float rest = 1.0f - sum;
        n = Add(n, remainderNormalMatrix_.Transform(normal), rest);
        p = Add(p, remainderMatrix_.TransformPoint(position), rest);
    }
    vertex->skinnedNormal = n;
    vertex->skinnedPosition = p;
    vertex->SetStamp(lastFrame_);
}

namespace {

// The skinned cache as the emitters send it.
void SendCache(const ARVertex& vertex, bool textured, bool coloured) {
    const Gl::Api& gl = Gl::GetApi();
    if (textured) {
        gl.TexCoord2f(vertex.skinnedTextureCoordinates.x, vertex.skinnedTextureCoordinates.y);
    }
    if (coloured) {
        gl.Color4f(vertex.skinnedColour.red, vertex.skinnedColour.green, vertex.skinnedColour.blue,
                   vertex.skinnedColour.alpha);
    }
    gl.Normal3f(vertex.skinnedNormal.x, vertex.skinnedNormal.y, vertex.skinnedNormal.z);
    gl.Vertex3f(vertex.skinnedPosition.x, vertex.skinnedPosition.y, vertex.skinnedPosition.z);
}

} // namespace

void ARModel::EmitSkinnedVertex(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones, bool textured,
                                bool coloured, float alpha) {
    // A vertex whose stamp matches is sent from its cache without blending again. Blend writes the
    // stamp together with the cached normal and position.
    if (vertex->GetStamp() == lastFrame_) {
        SendCache(*vertex, textured, coloured);
        return;
    }
    float u = 0.0f;
    float v = 0.0f;
    if (textured && TextureCoordinates(*vertex, true, u, v)) {
        vertex->skinnedTextureCoordinates = ARVector2f(u, v);
        Gl::GetApi().TexCoord2f(u, v);
    }
    if (coloured) {
        SendColour(*vertex, alpha, &vertex->skinnedColour);
    }
    Blend(vertex, index, bones);
    // Coordinates and colour have gone to GL above, so only the blended normal and position are
    // still to be sent.
    SendCache(*vertex, false, false);
}

void ARModel::EmitSkinned(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones) {
    EmitSkinnedVertex(vertex, index, bones, false, false, 1.0f);
}

void ARModel::EmitSkinnedColoured(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones, float alpha) {
    EmitSkinnedVertex(vertex, index, bones, false, true, alpha);
}

void ARModel::EmitSkinnedTextured(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones) {
    EmitSkinnedVertex(vertex, index, bones, true, false, 1.0f);
}

void ARModel::EmitSkinnedTexturedColoured(ARVertex* vertex, size_t index, ARArray<ARBone*>& bones, float alpha) {
    EmitSkinnedVertex(vertex, index, bones, true, true, alpha);
}

} // namespace Velmora
