// ILOrbelItem: a media item of a server's content. The client builds no items (it only looks for the
// live server's external inputs), so the interface declares nothing beyond the object's operations.
#pragma once

#include "HomeNetSource/ILOrbelObject.h"

namespace Velmora {

class HOMENETSOURCE_API ILOrbelItem : public virtual ILOrbelObject {
public:
    ILOrbelItem();
    ILOrbelItem(const ILOrbelItem&);
    ILOrbelItem& operator=(const ILOrbelItem&);

protected:
    ~ILOrbelItem() override;
};

} // namespace Velmora
