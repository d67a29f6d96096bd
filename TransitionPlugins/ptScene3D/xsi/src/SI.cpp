/*
 * Implements the scene tree's nodes: naming, ownership and handing a node to a listener. A parent
 * owns its children through unique pointers, while a model's envelope list and the node manager
 * hold plain pointers, so those nodes have to outlive their entries there. Setting a name also
 * derives the short name, by a rule that a node type can override, and Deliver calls the listener
 * operation that belongs to the node's own type.
 */
#include "ptScene3DXsi/SI.h"
#include "ptScene3DXsi/SINodeManager.h"
#include "ptScene3DXsi/SINodes.h"
#include "ptScene3DXsi/XSINodeListener.h"

#include <utility>

namespace Velmora {

// Drops what stands before the first hyphen and, when there are two or more, what follows the
// last: "MDL-arm" gives "arm", "MDL-arm-L-2" gives "arm-L", and "arm" stays whole.
void SI::DeriveShortName(const std::string& name, std::string& shortName) const {
    const size_t first = name.find('-');
    if (first == std::string::npos) {
        shortName = name;
        return;
    }
    const size_t last = name.rfind('-');
    shortName = first == last ? name.substr(first + 1) : name.substr(first + 1, last - first - 1);
}

void SI::SetName(const std::string& name) {
    name_ = name;
    DeriveShortName(name_, shortName_);
}

SIParent::~SIParent() {
    // Every container below is emptied into `pending` before it is destroyed, so no destructor
    // destroys another container that still holds nodes.
    std::vector<std::unique_ptr<SI>> pending = std::move(children_);
    while (!pending.empty()) {
        std::unique_ptr<SI> node = std::move(pending.back());
        pending.pop_back();
        // Moving the grandchildren up to `pending` leaves this node childless when it dies at the
        // end of the pass, so a deep tree doesn't nest destructor calls.
        if (node->IsParent()) {
            auto& children = static_cast<SIParent&>(*node).children_;
            for (auto& child : children) {
                pending.push_back(std::move(child));
            }
            children.clear();
        }
    }
}

// The returned reference stays valid as more children are added, because the vector moves the
// pointers and not the nodes. `child` must not be null.
SI& SIParent::Attach(std::unique_ptr<SI> child) {
    child->parent_ = this;
    children_.push_back(std::move(child));
    return *children_.back();
}

SIRoot::SIRoot() { SetName("ROOT"); }

void SIRoot::Deliver(XSINodeListener& listener) { listener.OnRoot(*this); }

void SIFCurve::DeriveShortName(const std::string& name, std::string& shortName) const {
    // With no hyphen, `find` returns npos and the whole name is kept; "arm-SCALING-X" gives "arm".
    shortName = name.substr(0, name.find('-'));
}

int SIModel::AddEnvelope(SIEnvelope& envelope) {
    envelopes_.push_back(&envelope);
    return static_cast<int>(envelopes_.size()) - 1;
}

void SIVertexWeight::SetWeight(float percent) {
    // NaN fails both comparisons and becomes 0, as negatives do; 37.5 becomes 0.375.
    weight = percent >= 100.0f ? 1.0f : percent > 0.0f ? percent * 0.01f : 0.0f;
}

void SIEnvelope::AddWeight(int position, const SIVertexWeight& weight) {
    if (position < vertexCount) {
        weights_.emplace(weight.vertexIndex, weight.weight);
    }
}

void SINodeManager::Register(SI& node) { nodes_.push_back(&node); }

const std::vector<SI*>& SINodeManager::FindAll(const std::string& name) {
    // The result list is shared between calls: the next search or a Clear changes what an earlier
    // caller still refers to.
    found_.clear();
    for (SI* node : nodes_) {
        if (node->GetName() == name) {
            found_.push_back(node);
        }
    }
    return found_;
}

void SINodeManager::Clear() {
    nodes_.clear();
    found_.clear();
}

#define VELMORA_XSI_DELIVER(Class, Operation)                                                                 \
    void Class::Deliver(XSINodeListener& listener) { listener.Operation(*this); }
VELMORA_XSI_DELIVER(SIScene, OnScene)
VELMORA_XSI_DELIVER(SICoordinateSystem, OnCoordinateSystem)
VELMORA_XSI_DELIVER(SIAngle, OnAngle)
VELMORA_XSI_DELIVER(SIAmbience, OnAmbience)
VELMORA_XSI_DELIVER(SIFog, OnFog)
VELMORA_XSI_DELIVER(SICamera, OnCamera)
VELMORA_XSI_DELIVER(SILight, OnLight)
VELMORA_XSI_DELIVER(SIMaterialLibrary, OnMaterialLibrary)
VELMORA_XSI_DELIVER(SIMaterial, OnMaterial)
VELMORA_XSI_DELIVER(SITexture2D, OnTexture2D)
VELMORA_XSI_DELIVER(SIModel, OnModel)
VELMORA_XSI_DELIVER(SITransform, OnTransform)
VELMORA_XSI_DELIVER(SIGlobalMaterial, OnGlobalMaterial)
VELMORA_XSI_DELIVER(SIVisibility, OnVisibility)
VELMORA_XSI_DELIVER(SIMesh, OnMesh)
VELMORA_XSI_DELIVER(SIShape, OnShape)
VELMORA_XSI_DELIVER(SITriangleList, OnTriangleList)
VELMORA_XSI_DELIVER(SIPolygonList, OnPolygonList)
VELMORA_XSI_DELIVER(SITriStripList, OnTriStripList)
VELMORA_XSI_DELIVER(SITriStrip, OnTriStrip)
VELMORA_XSI_DELIVER(SIShapeAnimation, OnShapeAnimation)
VELMORA_XSI_DELIVER(SITransformAnimation, OnTransformAnimation)
VELMORA_XSI_DELIVER(SIFCurve, OnFCurve)
VELMORA_XSI_DELIVER(SIEnvelopeList, OnEnvelopeList)
VELMORA_XSI_DELIVER(SIEnvelope, OnEnvelope)
VELMORA_XSI_DELIVER(SIConstraint, OnConstraint)
VELMORA_XSI_DELIVER(SINull, OnNull)
VELMORA_XSI_DELIVER(SIInstance, OnInstance)
VELMORA_XSI_DELIVER(SI2D2JointIKRoot, OnIKRoot)
VELMORA_XSI_DELIVER(SI2D2JointIKJoint, OnIKJoint)
VELMORA_XSI_DELIVER(SI2D2JointIKEffector, OnIKEffector)
VELMORA_XSI_DELIVER(SICameraAnimation, OnCameraAnimation)
#undef VELMORA_XSI_DELIVER

// A scratch record: never part of a tree.
void SIVertexWeight::Deliver(XSINodeListener&) {}

} // namespace Velmora
