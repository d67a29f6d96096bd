// StructBase: the standard node behaviour shared by every node kind.
#include "StructBase.h"

#include "CoreKit/Exceptions.h"

namespace Velmora {

StructBase::StructBase(StructBase* parent) : m_parent(parent), m_nodeId(reinterpret_cast<uintptr_t>(this)) {}

StructBase::StructBase(const StructBase& other)
    : ILStructBase(other), m_modified(other.m_modified), m_spareFlag(other.m_spareFlag),
      m_parent(other.m_parent), m_nodeId(reinterpret_cast<uintptr_t>(this)) {}

StructBase& StructBase::operator=(const StructBase& other) {
    m_selected = other.m_selected;
    m_modified = other.m_modified;
    m_spareFlag = other.m_spareFlag;
    m_parent = other.m_parent;
    return *this;
}

StructBase::~StructBase() = default;

void StructBase::Accept(ILStructVisitor&) {}

ILStructBase* StructBase::GetParent() {
    return m_parent;
}

void StructBase::SetSelected() {
    m_selected = true;
}

void StructBase::ClearSelected() {
    m_selected = false;
}

bool StructBase::IsSelected() {
    return m_selected;
}

void StructBase::SetModified() {
    // Through the parent's own SetModified, so a node kind that answers for more than its own mark
    // still sees the climb.
    m_modified = true;
    if (m_parent != nullptr) {
        m_parent->SetModified();
    }
}

void StructBase::ClearModified() {
    m_modified = false;
}

bool StructBase::IsModified() {
    return m_modified;
}

bool StructBase::IsSpareFlagSet() {
    return m_spareFlag;
}

bool StructBase::IsSameNode(const ILStructBase* other) {
    return other != nullptr && other->GetNodeId() == m_nodeId;
}

uintptr_t StructBase::GetNodeId() const {
    return m_nodeId;
}

void StructBase::SetParent(StructBase* parent) {
    m_parent = parent;
}

StructBase* StructBase::RequireParent(const char* method) const {
    if (m_parent == nullptr) {
        throw NoSuchElementException(method);
    }
    return m_parent;
}

int* StructBase::getThemeMenuType() {
    return RequireParent("StructBase::getThemeMenuType")->getThemeMenuType();
}

unsigned StructBase::getListIndex(StructBase* node) {
    return RequireParent("StructBase::getListIndex")->getListIndex(node);
}

unsigned StructBase::getContentIndex(StructBase* node) {
    return RequireParent("StructBase::getListIndex")->getContentIndex(node);
}

unsigned StructBase::getMenuGroupIndex(StructBase* node) {
    return RequireParent("StructBase::getListIndex")->getMenuGroupIndex(node);
}

unsigned StructBase::getMenuIndex(StructBase* node) {
    return RequireParent("StructBase::getListIndex")->getMenuIndex(node);
}

} // namespace Velmora
