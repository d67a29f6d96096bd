/*
 * Tests vertices, the primitive arrays that hold them, meshes and bones, mostly through what each
 * keeps and what it destroys. Vertices and interpolators are counted as they die, which shows that
 * an array owns its vertices and a vertex its channel interpolators, with a pointer added twice
 * deleted once. Meshes and bones are given stack objects instead, as they only link to them.
 * Bounds and centroids are compared with values worked out by hand.
 */
#include "ptScene3DEngine/ARBone.h"
#include "ptScene3DEngine/ARLinearInterpolator.h"
#include "ptScene3DEngine/ARMesh.h"
#include "ptScene3DEngine/ARPolygonArray.h"
#include "ptScene3DEngine/ARTriangleArray.h"
#include "ptScene3DEngine/ARTriangleStripArray.h"
#include "ptScene3DEngine/ARVertex.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Velmora {
namespace {

// A vertex that counts its destructions.
class CountedVertex : public ARVertex {
public:
    CountedVertex(float x, float y, float z, int* destroyed) : destroyed_(destroyed) {
        SetPosition(ARVector3f(x, y, z));
    }
    // The base destructor is virtual, so deleting through an ARVertex pointer still reaches this
    // count.
    ~CountedVertex() override { ++*destroyed_; }

private:
    // Not owned. The counter must outlive the vertex, because the destructor writes to it.
    int* destroyed_;
};

// An interpolator that counts its destructions.
class CountedInterpolator : public ARLinearInterpolator {
public:
    explicit CountedInterpolator(int* destroyed) : destroyed_(destroyed) {}
    ~CountedInterpolator() override { ++*destroyed_; }

private:
    int* destroyed_;
};

void ExpectVector(const ARVector3f& v, float x, float y, float z) {
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

TEST(GeometryTest, BoundsFollowTheRestPositions) {
    // Declared before the array, since locals die in reverse order and the array's vertices still
    // write to this counter when it deletes them.
    int destroyed = 0;
    ARTriangleArray array;
    array.AddVertex(new CountedVertex(0, 0, 0, &destroyed));
    ExpectVector(array.GetMinimum(), 0, 0, 0);
    ExpectVector(array.GetMaximum(), 0, 0, 0);
    ExpectVector(array.GetExtent(), 0, 0, 0);
    array.AddVertex(new CountedVertex(2, 1, -1, &destroyed));
    array.AddVertex(new CountedVertex(1, 3, 0, &destroyed));
    // A null vertex is dropped: the count stays at 3 and the bounds do not move.
    array.AddVertex(nullptr);
    ExpectVector(array.GetMaximum(), 2, 3, 0);
    ExpectVector(array.GetMinimum(), 0, 0, -1);
    // Extent is maximum less minimum on each axis: (2 - 0, 3 - 0, 0 - -1) gives (2, 3, 1).
    ExpectVector(array.GetExtent(), 2, 3, 1);
    EXPECT_EQ(array.GetVertices().GetCount(), 3u);
    EXPECT_EQ(array.GetTypeId(), ARPrimitiveArray::kTypeId);
}

TEST(GeometryTest, CentroidCountsRepeatsAndIsComputedOnce) {
    int destroyed = 0;
    {
        // The inner scope ends the array's life before the destructions are counted.
        ARPolygonArray array;
        auto* twice = new CountedVertex(2, 0, 0, &destroyed);
        array.AddVertex(new CountedVertex(0, 0, 0, &destroyed));
        array.AddVertex(twice);
        array.AddVertex(twice);
        EXPECT_EQ(array.GetVertices().GetCount(), 3u);
        // The repeated vertex weighs twice: x is (0 + 2 + 2) / 3.
        ExpectVector(array.GetCentroid(), 4.0f / 3.0f, 0, 0);
        // Averaging again would give x = (4 + 9) / 4 = 3.25. The first result is kept instead, so
        // all vertices must be added before the centroid is first asked for.
        array.AddVertex(new CountedVertex(9, 9, 9, &destroyed));
        ExpectVector(array.GetCentroid(), 4.0f / 3.0f, 0, 0);
    }
    EXPECT_EQ(destroyed, 3); // the vertex added twice is destroyed once

    ARTriangleStripArray empty;
    // With no vertices the centroid is the origin, not a division by a count of 0.
    ExpectVector(empty.GetCentroid(), 0, 0, 0);
    empty.GetStripLengths().Append(3);
    ExpectVector(empty.GetCentroid(), 0, 0, 0);
    EXPECT_EQ(empty.GetTypeId(), ARPrimitiveArray::kTypeId);
}

TEST(GeometryTest, MeshListsKeepOrderAndIgnoreNull) {
    ARMesh mesh;
    // These arrays are on the stack, so the mesh must not delete them. They are also declared
    // after it and die first, so its destructor must not touch them.
    ARTriangleArray first;
    ARTriangleArray second;
    ARPolygonArray polygons;
    polygons.SetVerticesPerPolygon(4);
    ARTriangleStripArray strips;
    mesh.AddTriangleArray(&first);
    mesh.AddTriangleArray(nullptr);
    mesh.AddTriangleArray(&second);
    mesh.AddPolygonArray(nullptr);
    mesh.AddPolygonArray(&polygons);
    mesh.AddTriangleStripArray(nullptr);
    mesh.AddTriangleStripArray(&strips);
    ASSERT_EQ(mesh.GetTriangleArrays().GetCount(), 2u);
    EXPECT_EQ(mesh.GetTriangleArrays()[0], &first);
    EXPECT_EQ(mesh.GetTriangleArrays()[1], &second);
    ASSERT_EQ(mesh.GetPolygonArrays().GetCount(), 1u);
    EXPECT_EQ(mesh.GetPolygonArrays()[0]->GetVerticesPerPolygon(), 4);
    EXPECT_EQ(mesh.GetTriangleStripArrays().GetCount(), 1u);
    // Class ids hash the name with a leading "c", while the ids in the class table use a leading
    // "i".
    EXPECT_EQ(mesh.GetClassId(), HashTypeName("cARMesh"));
}

TEST(GeometryTest, VertexSettersFillRestAndCurrentValues) {
    ARVertex vertex;
    EXPECT_TRUE(vertex.IsStatic());
    EXPECT_FALSE(vertex.HasTextureCoordinates());
    EXPECT_EQ(vertex.GetStamp(), 0);
    EXPECT_EQ(vertex.skinnedColour.alpha, 1.0f);
    vertex.SetIndex(7);
    vertex.SetPosition(ARVector3f(1, 2, 3));
    vertex.SetNormal(ARVector3f(0, 0, 1));
    vertex.SetColour(ARColorf(0.5f, 0.25f, 1, 1));
    vertex.SetTextureCoordinates(ARVector2f(0.5f, 0.75f));
    EXPECT_EQ(vertex.GetIndex(), 7);
    // One setter call fills both the current and the rest value, so an unanimated vertex reads the
    // same from either.
    ExpectVector(vertex.GetPosition(), 1, 2, 3);
    ExpectVector(vertex.GetRestPosition(), 1, 2, 3);
    ExpectVector(vertex.GetRestNormal(), 0, 0, 1);
    EXPECT_EQ(vertex.GetColour().green, 0.25f);
    EXPECT_EQ(vertex.GetRestColour().red, 0.5f);
    EXPECT_EQ(vertex.GetTextureCoordinates().y, 0.75f);
    EXPECT_EQ(vertex.GetRestTextureCoordinates().x, 0.5f);
    EXPECT_TRUE(vertex.HasTextureCoordinates());
    EXPECT_EQ(vertex.GetTypeId(), ARVertex::kTypeId);
}

TEST(GeometryTest, VertexOwnsTheInterpolatorsOfItsChannelsAndRefusesBadOnes) {
    int destroyed = 0;
    auto* shared = new CountedInterpolator(&destroyed);
    auto* normal = new CountedInterpolator(&destroyed);
    // Lives on the stack, so a vertex that wrongly took ownership of it would delete memory that
    // was never allocated with new.
    CountedInterpolator refused(&destroyed);
    {
        ARVertex vertex;
        EXPECT_TRUE(vertex.AddChannel(shared, 0));
        // The same interpolator may drive several channels. It is listed once per channel but must
        // be deleted only once.
        EXPECT_TRUE(vertex.AddChannel(shared, 1));
        EXPECT_TRUE(vertex.AddChannel(normal, 18));
        // A refused code must leave both lists as they were; the counts of 3 below confirm it.
        for (int32_t code : {3, 19, 34, 67, -1, 128}) {
            SCOPED_TRACE(code);
            EXPECT_FALSE(vertex.AddChannel(&refused, code));
        }
        EXPECT_FALSE(vertex.AddChannel(nullptr, 0));
        EXPECT_FALSE(vertex.IsStatic());
        ASSERT_EQ(vertex.GetChannels().GetCount(), 3u);
        EXPECT_EQ(vertex.GetChannels()[2].channel, 18);
        ASSERT_EQ(vertex.GetInterpolators().GetCount(), 3u);
        EXPECT_EQ(vertex.GetInterpolators()[2], normal);
    }
    // Two, for the shared and the normal interpolator. The refused one is still alive at this
    // point and adds its own count later.
    EXPECT_EQ(destroyed, 2);
}

TEST(GeometryTest, BoneHoldsItsLinksWeightsAndMatrices) {
    ARBone parent;
    ARBone bone;
    EXPECT_EQ(bone.GetParentBone(), nullptr);
    EXPECT_EQ(bone.GetDeformer(), nullptr);
    EXPECT_EQ(bone.GetDeformedModel(), nullptr);
    EXPECT_FALSE(bone.IsSkeleton());
    EXPECT_TRUE(bone.GetNormalMatrix().IsIdentity());
    EXPECT_EQ(bone.GetSkinMatrix().Get(0, 0), 1.0f);
    EXPECT_EQ(bone.GetSkinMatrix().Get(0, 3), 0.0f);
    bone.SetParentBone(&parent);
    bone.SetSkeleton(true);
    bone.GetWeights().Append(0.5f);
    // A weight of 0 is stored like any other, so the list keeps its positions.
    bone.GetWeights().Append(0.0f);
    ARMatrix44f base;
    // Indices are row, then column, so this is the x translation.
    base.Set(0, 3, 4.0f);
    bone.SetBaseMatrix(base);
    EXPECT_EQ(bone.GetParentBone(), &parent);
    EXPECT_TRUE(bone.IsSkeleton());
    EXPECT_EQ(bone.GetWeights().GetCount(), 2u);
    EXPECT_EQ(bone.GetBaseMatrix().Get(0, 3), 4.0f);
    EXPECT_EQ(bone.GetTypeId(), ARBone::kTypeId);
    EXPECT_EQ(bone.GetClassId(), HashTypeName("cARBone"));
}

} // namespace
} // namespace Velmora
