// The geometry of a model: its polygon, triangle and strip arrays, in the order they were added. The
// lists own nothing; the object registry owns the arrays.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARContainer.h"

namespace Velmora {

class ARPolygonArray;
class ARTriangleArray;
class ARTriangleStripArray;

class ARMesh : public ARContainer {
public:
    static constexpr int kTypeId = HashTypeName("iARMesh");

    ARMesh() = default;
    ARMesh(const ARMesh&) = delete;
    ARMesh& operator=(const ARMesh&) = delete;

    int GetTypeId() const override { return kTypeId; }
    int GetClassId() const override { return HashTypeName("cARMesh"); }

    // Each appends the array; null is ignored.
    void AddPolygonArray(ARPolygonArray* array);
    void AddTriangleArray(ARTriangleArray* array);
    void AddTriangleStripArray(ARTriangleStripArray* array);

    ARArray<ARPolygonArray*>& GetPolygonArrays() { return polygonArrays_; }
    ARArray<ARTriangleArray*>& GetTriangleArrays() { return triangleArrays_; }
    ARArray<ARTriangleStripArray*>& GetTriangleStripArrays() { return stripArrays_; }

private:
    ARArray<ARPolygonArray*> polygonArrays_;
    ARArray<ARTriangleArray*> triangleArrays_;
    ARArray<ARTriangleStripArray*> stripArrays_;
};

} // namespace Velmora
