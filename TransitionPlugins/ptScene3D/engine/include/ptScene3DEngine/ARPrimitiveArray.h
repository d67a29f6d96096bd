// The base of the triangle, polygon and strip arrays: a material, the vertex references in drawing
// order, the distinct vertices it owns, and running bounds and a centroid of the vertices' rest
// positions.
#pragma once

#include "ptScene3DEngine/ARArray.h"
#include "ptScene3DEngine/ARVector3f.h"

#include <cstdint>
#include <set>

namespace Velmora {

class ARMaterial;
class ARVertex;

class ARPrimitiveArray : public ARObject {
public:
    // Every kind answers this identifier.
    static constexpr int kTypeId = HashTypeName("iARPrimitiveArray");

    // Destroys every vertex it owns, each once.
    ~ARPrimitiveArray() override;
    ARPrimitiveArray(const ARPrimitiveArray&) = delete;
    ARPrimitiveArray& operator=(const ARPrimitiveArray&) = delete;

    int GetTypeId() const override { return kTypeId; }

    // Not owned.
    void SetMaterial(ARMaterial* material) { material_ = material; }
    ARMaterial* GetMaterial() const { return material_; }
    // Updates the bounds with the vertex's rest position, appends it to the references and owns it
    // (once, however often it is added); null is ignored.
    void AddVertex(ARVertex* vertex);
    ARArray<ARVertex*>& GetVertices() { return vertices_; }
    const ARArray<ARVertex*>& GetVertices() const { return vertices_; }
    const ARVector3f& GetMaximum() const { return maximum_; }
    const ARVector3f& GetMinimum() const { return minimum_; }
    // Maximum minus minimum; 0, 0, 0 until the second vertex.
    const ARVector3f& GetExtent() const { return extent_; }
    // The mean rest position of the references (repeats counted), computed on the first call and kept;
    // 0, 0, 0 without references.
    ARVector3f GetCentroid();

protected:
    ARPrimitiveArray() = default;

private:
    ARMaterial* material_ = nullptr;
    ARVector3f maximum_;
    ARVector3f minimum_;
    ARVector3f extent_;
    ARVector3f centroid_;
    uint8_t firstVertex_ = 1;
    uint8_t centroidComputed_ = 0;
    ARArray<ARVertex*> vertices_;
    std::set<ARVertex*> owned_;
};

} // namespace Velmora
