// ILOrbelContainer: a home-network object that holds others.
#pragma once

#include "HomeNetSource/ILOrbelObject.h"

namespace Velmora {

class HOMENETSOURCE_API ILOrbelContainer : public virtual ILOrbelObject {
public:
    ILOrbelContainer();
    ILOrbelContainer(const ILOrbelContainer&);
    ILOrbelContainer& operator=(const ILOrbelContainer&);

    virtual uint32_t GetChildCount() = 0;
    // The child at `index`, no reference added. Throws NoSuchElementException ("OrbelObject::GetChild")
    // when the container has no children, ArrayIndexOutOfBoundsException (the same message) when
    // `index` is not below the count.
    virtual ILOrbelObject* GetChild(uint32_t index) = 0;
    virtual bool IsTopLevel() = 0;
    // True when the server lists the container's content with type 24.
    virtual bool HasContentType24() = 0;

protected:
    ~ILOrbelContainer() override;
};

} // namespace Velmora
