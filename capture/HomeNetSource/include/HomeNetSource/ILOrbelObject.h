// ILOrbelObject: one reference-counted object of what the home-network client finds (a server, a
// container, a tuner).
#pragma once

#include "HomeNetSource/HomeNetSourceExport.h"

#include <cstdint>

namespace Velmora {

class ILOrbelVisitor;
class LString;

// An object lives while a reference to it exists; Release deletes it at 0, after which it must not
// be used. The flags (changed, marked) are shared with the object GetOriginalObject answers. Read by
// the client's thread; references are taken and dropped on any thread.
class HOMENETSOURCE_API ILOrbelObject {
public:
    ILOrbelObject();
    ILOrbelObject(const ILOrbelObject&);
    ILOrbelObject& operator=(const ILOrbelObject&);

    // The new reference count.
    virtual int32_t AddRef() = 0;
    // The new reference count; the object is deleted at 0.
    virtual int32_t Release() = 0;
    virtual void Accept(ILOrbelVisitor* visitor) = 0;
    // The object above this one, null for a server.
    virtual ILOrbelObject* GetParent() = 0;
    virtual bool IsChanged() = 0;
    virtual void SetChanged() = 0;
    virtual void ClearChanged() = 0;
    virtual bool IsMarked() = 0;
    // Marks the object; a top-level container marks its parent too, a server its root container.
    virtual void SetMarked() = 0;
    virtual void ClearMarked() = 0;
    // The object's title, owned by the object.
    virtual const LString& GetTitle() = 0;
    // The object that holds the shared flags; throws NoSuchElementException
    // ("OrbelObject::getOriginalObject") when there is none.
    virtual ILOrbelObject* GetOriginalObject() = 0;

protected:
    virtual ~ILOrbelObject();
};

} // namespace Velmora
