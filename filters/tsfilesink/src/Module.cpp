// The server library's class table and entry points: one filter with an input and an output pin of
// MPEG-2 transport streams.
#include "TsWriter.h"

#include "COM/ServerExports.h"
#include "FilterGraph/Uuids.h"

namespace {

// Registration data and a creation function are tied together in g_Templates, which the export
// macro on the last line takes as its only argument.
constexpr Velmora::AMOVIESETUP_MEDIATYPE kPinType{&Velmora::MEDIATYPE_Stream,
                                                  &Velmora::MEDIASUBTYPE_MPEG2_TRANSPORT};
constexpr Velmora::AMOVIESETUP_PIN kPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &Velmora::GUID_NULL, u"Output", 1, &kPinType},
    {u"Output", FALSE, TRUE, FALSE, FALSE, &Velmora::GUID_NULL, u"Input", 1, &kPinType},
};
// Two is the length of kPins and must follow it; the merit keeps the filter out of automatic graph
// building, so an application has to add it by its class ID.
constexpr Velmora::AMOVIESETUP_FILTER kSetup{&Velmora::CLSID_M2TSFileWriter,
                                             u"Kovo MPEG2-TS Transform and File Writer",
                                             Velmora::MERIT_DO_NOT_USE, 2, kPins};

Velmora::CUnknown* CreateWriter(Velmora::IUnknown* outer, Velmora::HRESULT* hr) {
    // The nothrow form turns a failed allocation into a null result, which is reported through hr
    // when the caller gave one.
    auto* writer = new (std::nothrow) Velmora::CM2TSFileWriter(outer, hr);
    if (writer == nullptr && hr != nullptr) {
        *hr = Velmora::E_OUTOFMEMORY;
    }
    return writer;
}

const Velmora::CFactoryTemplate g_Templates[] = {
    {u"Kovo MPEG2 Transform and File Writer", &Velmora::CLSID_M2TSFileWriter, CreateWriter, &kSetup},
};

} // namespace

VELMORA_COM_SERVER_EXPORTS(g_Templates)
