// The server library's class table and entry points.
#include "DvSplitter.h"

#include "COM/FilterRegistration.h"
#include "COM/ServerExports.h"
#include "FilterGraph/Uuids.h"

namespace {

constexpr Velmora::AMOVIESETUP_MEDIATYPE kInputType{&Velmora::MEDIATYPE_Interleaved,
                                                    &Velmora::MEDIASUBTYPE_dvsd};
constexpr Velmora::AMOVIESETUP_MEDIATYPE kVideoType{&Velmora::MEDIATYPE_Video, &Velmora::MEDIASUBTYPE_dvsd};
constexpr Velmora::AMOVIESETUP_MEDIATYPE kAudioType{&Velmora::MEDIATYPE_Audio, &Velmora::MEDIASUBTYPE_PCM};
// Both outputs are registered as pins that may have zero instances (the second TRUE after the
// name's flags for output), which fits a filter whose outputs exist only while its input is
// connected.
constexpr Velmora::AMOVIESETUP_PIN kPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &Velmora::GUID_NULL, nullptr, 1, &kInputType},
    {u"DVVidOut", FALSE, TRUE, TRUE, FALSE, &Velmora::GUID_NULL, nullptr, 1, &kVideoType},
    {u"AudOut", FALSE, TRUE, TRUE, FALSE, &Velmora::GUID_NULL, nullptr, 1, &kAudioType},
};
// MERIT_DO_NOT_USE keeps the graph builder from choosing this filter by itself, so a graph has to
// add it by class. The 3 must equal the number of entries in kPins.
constexpr Velmora::AMOVIESETUP_FILTER kSetup{&Velmora::CLSID_DVSplitter, u"Kovo DV Splitter",
                                             Velmora::MERIT_DO_NOT_USE, 3, kPins};
const Velmora::CFactoryTemplate g_Templates[] = {
    {u"Kovo DV Splitter", &Velmora::CLSID_DVSplitter, Velmora::CDVSplitterFilter::CreateInstance, &kSetup},
};

} // namespace

VELMORA_COM_SERVER_EXPORTS(g_Templates)
