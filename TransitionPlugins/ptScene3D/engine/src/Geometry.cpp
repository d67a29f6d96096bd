// Meshes, primitive arrays and vertices.
#include "ptScene3DEngine/ARInterpolator.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARPolygonArray.h"
#include "ptScene3DEngine/ARPrimitiveArray.h"
#include "ptScene3DEngine/ARTriangleArray.h"
#include "ptScene3DEngine/ARTriangleStripArray.h"
#include "ptScene3DEngine/ARVertex.h"

#include "SceneMath.h"

#include <array>
#include <set>

namespace Velmora {
namespace {

// Slots 0 to 2 are position, 3 to 5 normal, 6 and 7 texture coordinates, 8 to 10 colour.
// UpdateChannels tests the channel numbers themselves, so a number added here also needs a branch
// there.
constexpr std::array<uint32_t, 11> kVertexChannels = {0, 1, 2, 16, 17, 18, 32, 33, 64, 65, 66};

template <typename T> void AppendUnlessNull(ARArray<T*>& list, T* item) {
    if (item) {
        list.Append(item);
    }
}

} // namespace

void ARMesh::AddPolygonArray(ARPolygonArray* array) {
    AppendUnlessNull(polygonArrays_, array);
}

void ARMesh::AddTriangleArray(ARTriangleArray* array) {
    AppendUnlessNull(triangleArrays_, array);
}

void ARMesh::AddTriangleStripArray(ARTriangleStripArray* array) {
    AppendUnlessNull(stripArrays_, array);
}

// A vertex added twice stands twice in vertices_ but once in owned_, so it is deleted once. A
// vertex must not be added to a second array, which would delete it again.
ARPrimitiveArray::~ARPrimitiveArray() {
    for (ARVertex* vertex : owned_) {
        delete vertex;
    }
}

// Takes ownership of the vertex and widens the bounding box by its rest position, so animated
// positions don't count.
void ARPrimitiveArray::AddVertex(ARVertex* vertex) {
    if (!vertex) {
        return;
    }
    ARVector3f p = vertex->GetRestPosition();
    if (firstVertex_) {
        maximum_ = ARVector3f(p.x, p.y, p.z);
        minimum_ = ARVector3f(p.x, p.y, p.z);
        firstVertex_ = 0;
    } else {
        for (int axis = 0; axis < 3; ++axis) {
            const float value = VectorAxis(p, axis);
            float& maximum = VectorAxis(maximum_, axis);
            float& minimum = VectorAxis(minimum_, axis);
            // One test per axis is enough: the minimum never exceeds the maximum, so a value above
            // the maximum can't also be below the minimum.
            if (maximum < value) {
                maximum = value;
            } else if (minimum > value) {
                minimum = value;
            }
        }
        extent_ = maximum_ - minimum_;
    }
    vertices_.Append(vertex);
    owned_.insert(vertex);
}

// The mean of the rest positions, worked out on the first call and then kept, so add the vertices
// before asking. From a zero centroid_, vertices at x = 1 and x = 5 give 6 * 0.5 = 3. With no
// vertices centroid_ is returned as it stands.
ARVector3f ARPrimitiveArray::GetCentroid() {
    if (!centroidComputed_) {
        if (!vertices_.IsEmpty()) {
            ARVector3f sum = centroid_;
            for (const ARVertex* vertex : vertices_) {
                const ARVector3f& p = vertex->GetRestPosition();
                sum = ARVector3f(sum.x + p.x, sum.y + p.y, sum.z + p.z);
            }
            centroid_ = sum * (1.0f / static_cast<float>(vertices_.GetCount()));
        }
        centroidComputed_ = 1;
    }
    return ARVector3f(centroid_.x, centroid_.y, centroid_.z);
}

ARVertex::~ARVertex() {
    // One interpolator may drive several channels of the vertex; the set makes sure it is deleted
    // once.
    std::set<ARInterpolator*> owned;
    for (const Interpolator& record : channels_) {
        owned.insert(record.interpolator);
    }
    for (ARInterpolator* interpolator : owned) {
        delete interpolator;
    }
}

void ARVertex::SetPosition(const ARVector3f& position) {
    restPosition_ = ARVector3f(position.x, position.y, position.z);
    position_ = restPosition_;
}

void ARVertex::SetNormal(const ARVector3f& normal) {
    restNormal_ = ARVector3f(normal.x, normal.y, normal.z);
    normal_ = restNormal_;
}

void ARVertex::SetColour(const ARColorf& colour) {
    restColour_ = ARColorf(colour.red, colour.green, colour.blue, colour.alpha);
    colour_ = restColour_;
}

void ARVertex::SetTextureCoordinates(const ARVector2f& coordinates) {
    restTextureCoordinates_ = ARVector2f(coordinates.x, coordinates.y);
    textureCoordinates_ = restTextureCoordinates_;
    hasTextureCoordinates_ = 1;
}

// On true the vertex owns the interpolator and will delete it; on false it stays with the caller.
// A channel may be added twice, and the later entry then wins in UpdateChannels.
bool ARVertex::AddChannel(ARInterpolator* interpolator, int32_t channel) {
    if (!interpolator || channel < 0 || ChannelSlot(kVertexChannels, static_cast<uint32_t>(channel)) < 0) {
        return false;
    }
    channels_.Append(Interpolator{interpolator, channel});
    static_ = 0;
    return true;
}

// Writes only the current values, at most once for consecutive calls with the same t. Attributes
// without a channel keep what they had.
void ARVertex::UpdateChannels(int t) {
    if (stamp_ == t) {
        return;
    }
    stamp_ = t;
    for (const Interpolator& entry : channels_) {
        if (!entry.interpolator) {
            continue;
        }
        const float value = entry.interpolator->evaluate(t);
        const int32_t channel = entry.channel;
        if (channel >= 0 && channel <= 2) {
            VectorAxis(position_, channel) = value;
        } else if (channel >= 16 && channel <= 18) {
            VectorAxis(normal_, channel - 16) = value;
        } else if (channel == 32) {
            textureCoordinates_.x = value;
        } else if (channel == 33) {
            textureCoordinates_.y = value;
        } else if (channel == 64) {
            colour_.red = value;
        } else if (channel == 65) {
            colour_.green = value;
        } else if (channel == 66) {
            colour_.blue = value;
        }
    }
}

// Rebuilt on each call into the same member list. An interpolator that drives several channels
// appears once for each of them.
ARArray<ARInterpolator*>& ARVertex::GetInterpolators() {
    interpolators_.Clear();
    for (const Interpolator& record : channels_) {
        interpolators_.Append(record.interpolator);
    }
    return interpolators_;
}

} // namespace Velmora
