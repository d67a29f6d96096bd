// The server library's class table and entry points. The pin is registered for DV video only.
#include "DVWriter.h"

#include "COM/ServerExports.h"
#include "FilterGraph/Uuids.h"

namespace {

constexpr Velmora::AMOVIESETUP_MEDIATYPE kPinType{&Velmora::MEDIATYPE_Video, &Velmora::MEDIASUBTYPE_dvsd};
constexpr Velmora::AMOVIESETUP_PIN kPin{u"Input",  FALSE, FALSE,    FALSE, FALSE, &Velmora::GUID_NULL,
                                        u"Output", 1,     &kPinType};
constexpr Velmora::AMOVIESETUP_FILTER kSetup{&Velmora::CLSID_DVWriter, u"Kovo raw DV File Writer",
                                             Velmora::MERIT_DO_NOT_USE, 1, &kPin};
const Velmora::CFactoryTemplate g_Templates[] = {
    {u"Kovo raw DV File Writer", &Velmora::CLSID_DVWriter, Velmora::CreateSinkInstance<Velmora::CDVWriter>,
     &kSetup},
};

} // namespace

VELMORA_COM_SERVER_EXPORTS(g_Templates)
