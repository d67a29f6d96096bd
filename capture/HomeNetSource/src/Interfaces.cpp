// The special members of the client's interfaces, the exception and the result record: defined once
// here, so their type information lives in this library.
#include "HomeNetSource/ILOrbelClientManager.h"
#include "HomeNetSource/ILOrbelContainer.h"
#include "HomeNetSource/ILOrbelItem.h"
#include "HomeNetSource/ILOrbelObject.h"
#include "HomeNetSource/ILOrbelServer.h"
#include "HomeNetSource/ILOrbelTuner.h"
#include "HomeNetSource/ILOrbelTunerSetting.h"
#include "HomeNetSource/ILOrbelVisitor.h"
#include "HomeNetSource/ILResolution.h"
#include "HomeNetSource/LOrbelClientResult.h"
#include "HomeNetSource/OrbelNetworkException.h"

namespace Velmora {

#define VELMORA_INTERFACE_MEMBERS(Name)                                                                      \
    Name::Name() = default;                                                                                  \
    Name::Name(const Name&) = default;                                                                       \
    Name& Name::operator=(const Name&) = default;                                                            \
    Name::~Name() = default

VELMORA_INTERFACE_MEMBERS(ILOrbelClientManager);
VELMORA_INTERFACE_MEMBERS(ILOrbelObject);
VELMORA_INTERFACE_MEMBERS(ILOrbelContainer);
VELMORA_INTERFACE_MEMBERS(ILOrbelServer);
VELMORA_INTERFACE_MEMBERS(ILOrbelItem);
VELMORA_INTERFACE_MEMBERS(ILOrbelTuner);
VELMORA_INTERFACE_MEMBERS(ILOrbelTunerSetting);
VELMORA_INTERFACE_MEMBERS(ILResolution);
VELMORA_INTERFACE_MEMBERS(ILOrbelVisitor);

#undef VELMORA_INTERFACE_MEMBERS

void ILOrbelClientManager::Release() {
    delete this;
}

OrbelNetworkException::OrbelNetworkException(const std::string& message) : std::runtime_error(message) {}
OrbelNetworkException::~OrbelNetworkException() = default;

LOrbelClientResult::LOrbelClientResult() : LCommandResult(ORBEL_CLIENT_COMMAND_ID) {}
LOrbelClientResult::LOrbelClientResult(const LOrbelClientResult& other) = default;
LOrbelClientResult& LOrbelClientResult::operator=(const LOrbelClientResult& other) = default;
LOrbelClientResult::~LOrbelClientResult() = default;

} // namespace Velmora
