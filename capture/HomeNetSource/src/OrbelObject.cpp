// Objects and containers.
#include "OrbelObject.h"

#include "HomeNetSource/ILOrbelVisitor.h"

#include "NetDevHub/CVcContentBaseObject.h"

#include "CoreKit/Exceptions.h"

namespace Velmora {

OrbelObject::OrbelObject(OrbelClientManager* manager) : manager_(manager), flagHolder_(this) {}

OrbelObject::~OrbelObject() = default;

int32_t OrbelObject::AddRef() {
    return ++references_;
}

int32_t OrbelObject::Release() {
    const int32_t left = --references_;
    if (left == 0) {
        delete this;
    }
    return left;
}

void OrbelObject::Accept(ILOrbelVisitor*) {}

ILOrbelObject* OrbelObject::GetParent() {
    return parent_;
}

bool OrbelObject::IsChanged() {
    return changed_;
}

void OrbelObject::SetChanged() {
    changed_ = true;
    try {
        getOriginalObject()->changed_ = true;
    } catch (const NoSuchElementException&) {
    }
}

void OrbelObject::ClearChanged() {
    changed_ = false;
    try {
        getOriginalObject()->changed_ = false;
    } catch (const NoSuchElementException&) {
    }
}

bool OrbelObject::IsMarked() {
    return marked_;
}

void OrbelObject::SetMarked() {
    marked_ = true;
    try {
        getOriginalObject()->marked_ = true;
    } catch (const NoSuchElementException&) {
    }
}

void OrbelObject::ClearMarked() {
    marked_ = false;
    try {
        getOriginalObject()->marked_ = false;
    } catch (const NoSuchElementException&) {
    }
}

const LString& OrbelObject::GetTitle() {
    return title_;
}

ILOrbelObject* OrbelObject::GetOriginalObject() {
    return getOriginalObject();
}

OrbelObject* OrbelObject::GetRoot() {
    return parent_ != nullptr ? parent_->GetRoot() : flagHolder_;
}

OrbelObject* OrbelObject::getOriginalObject() {
    if (flagHolder_ == nullptr) {
        throw NoSuchElementException("OrbelObject::getOriginalObject");
    }
    return flagHolder_;
}

OrbelContainer::OrbelContainer(OrbelClientManager* manager, CVcContentBaseObject* content, bool topLevel)
    : OrbelObject(manager), content_(content), topLevel_(topLevel) {
    if (content_ == nullptr) {
        return;
    }
    try {
        VcWString title;
        if (content_->GetPropertyByName(u"dc:title", title) == VC_OK) {
            SetTitle(LString(title.c_str()));
        }
    } catch (...) {
        // A title that cannot be read stays empty.
    }
}

OrbelContainer::~OrbelContainer() {
    for (OrbelObject* child : children_) {
        child->SetParent(nullptr);
        child->Release();
    }
}

void OrbelContainer::Accept(ILOrbelVisitor* visitor) {
    visitor->VisitContainer(this);
    for (OrbelObject* child : children_) {
        child->Accept(visitor);
    }
}

void OrbelContainer::SetMarked() {
    OrbelObject::SetMarked();
    if (topLevel_ && GetParentObject() != nullptr) {
        GetParentObject()->SetMarked();
    }
}

uint32_t OrbelContainer::GetChildCount() {
    return static_cast<uint32_t>(children_.size());
}

ILOrbelObject* OrbelContainer::GetChild(uint32_t index) {
    if (children_.empty()) {
        throw NoSuchElementException("OrbelObject::GetChild");
    }
    if (index >= children_.size()) {
        throw ArrayIndexOutOfBoundsException("OrbelObject::GetChild");
    }
    return children_[index];
}

bool OrbelContainer::IsTopLevel() {
    return topLevel_;
}

bool OrbelContainer::HasContentType24() {
    int32_t type = 0;
    return content_ != nullptr && content_->GetContentType(type) == VC_OK && type == 24;
}

} // namespace Velmora
