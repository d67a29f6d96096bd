// ILStructBase: what every node of the DVD structure answers (parent, marks, identity, visitor entry).
#pragma once

#include "DiscLayoutInterface/DiscLayoutExport.h"

#include <cstdint>

namespace Velmora {

class ILStructVisitor;

// Every node interface derives virtually from this one, so a node has exactly one ILStructBase face.
// Nodes own their children; a node is deleted through its virtual destructor, which deletes them.
// No operation locks: walks lock for themselves (see ILStructVisitor), other callers serialise.
class DISCLAYOUT_API ILStructBase {
public:
    // Lets the visitor see this node and, in their order, its children.
    virtual void Accept(ILStructVisitor& visitor) = 0;
    // The owning node; null for the disc root, cut lists, still lists and free-standing nodes.
    virtual ILStructBase* GetParent() = 0;
    virtual void SetSelected() = 0;
    virtual void ClearSelected() = 0;
    virtual bool IsSelected() = 0;
    // Marks this node and every ancestor up to the first node without a parent.
    virtual void SetModified() = 0;
    // Clears this node's own mark only; descendants keep theirs.
    virtual void ClearModified() = 0;
    virtual bool IsModified() = 0;
    // A mark no operation of the model sets.
    virtual bool IsSpareFlagSet() = 0;
    // True when `other` has this node's id (a copy has an id of its own). False for null.
    virtual bool IsSameNode(const ILStructBase* other) = 0;
    virtual uintptr_t GetNodeId() const = 0;
    virtual ~ILStructBase();
};

} // namespace Velmora
