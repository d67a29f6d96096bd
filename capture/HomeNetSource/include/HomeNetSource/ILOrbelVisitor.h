// ILOrbelVisitor: what a client gives ILOrbelObject::Accept to walk the home-network objects.
#pragma once

#include "HomeNetSource/HomeNetSourceExport.h"

namespace Velmora {

class ILOrbelContainer;
class ILOrbelServer;

// A server visits itself, then its root container; a container visits itself, then each child in
// order. The pointers are lent for the call.
class HOMENETSOURCE_API ILOrbelVisitor {
public:
    ILOrbelVisitor();
    ILOrbelVisitor(const ILOrbelVisitor&);
    ILOrbelVisitor& operator=(const ILOrbelVisitor&);

    virtual void VisitServer(ILOrbelServer* server) = 0;
    virtual void VisitContainer(ILOrbelContainer* container) = 0;

protected:
    virtual ~ILOrbelVisitor();
};

} // namespace Velmora
