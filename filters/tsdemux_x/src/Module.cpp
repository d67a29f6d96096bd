// The server library's class table (the splitter and its three property pages) and entry points.
#include "PropertyPages.h"
#include "SplitterFilter.h"

#include "COM/FilterRegistration.h"
#include "COM/ServerExports.h"
#include "FilterGraph/Uuids.h"

namespace {

// Builds the registration data from the inside out: the media types go into the pin list, the pin
// list and the merit into the filter setup, and the setup into the splitter's row of the class
// table, which the export macro at the end takes. The page rows carry a null setup, so they
// describe plain COM classes with no pins or merit.
constexpr Velmora::DWORD kSplitterMerit = 0x0060000F;

constexpr Velmora::AMOVIESETUP_MEDIATYPE kInputType{&Velmora::MEDIATYPE_Stream,
                                                    &Velmora::MEDIASUBTYPE_MPEG2_TRANSPORT};
constexpr Velmora::AMOVIESETUP_MEDIATYPE kAudioType{&Velmora::MEDIATYPE_Audio,
                                                    &Velmora::MEDIASUBTYPE_MPEG1AudioPayload};
constexpr Velmora::AMOVIESETUP_MEDIATYPE kVideoType{&Velmora::MEDIATYPE_Video,
                                                    &Velmora::MEDIASUBTYPE_MPEG2_VIDEO};
// Both outputs also set the zero flag, which tells the filter graph that the filter may exist
// without that pin.
constexpr Velmora::AMOVIESETUP_PIN kPins[] = {
    {u"Input", FALSE, FALSE, FALSE, FALSE, &Velmora::GUID_NULL, nullptr, 1, &kInputType},
    {u"Audio Output", FALSE, TRUE, TRUE, FALSE, &Velmora::GUID_NULL, nullptr, 1, &kAudioType},
    {u"Video Output", FALSE, TRUE, TRUE, FALSE, &Velmora::GUID_NULL, nullptr, 1, &kVideoType},
};
// The 3 must equal the number of entries in kPins.
constexpr Velmora::AMOVIESETUP_FILTER kSetup{&Velmora::CLSID_MPEG2TSSplitter, u"KOVO MPEG2 TS Splitter Ex",
                                             kSplitterMerit, 3, kPins};
const Velmora::CFactoryTemplate g_Templates[] = {
    {u"Kovo MPEG2 TS Splitter Ex", &Velmora::CLSID_MPEG2TSSplitter,
     Velmora::CMPEG2TSSplitterFilter::CreateInstance, &kSetup},
    {u"Property", &Velmora::CLSID_TsDemuxPropertyPage, Velmora::TsDemux::CreateFlagsPage, nullptr},
    {u"Video Info", &Velmora::CLSID_TsDemuxVideoPropertyPage, Velmora::TsDemux::CreateVideoPage, nullptr},
    {u"Audio Info", &Velmora::CLSID_TsDemuxAudioPropertyPage, Velmora::TsDemux::CreateAudioPage, nullptr},
};

} // namespace

VELMORA_COM_SERVER_EXPORTS(g_Templates)
