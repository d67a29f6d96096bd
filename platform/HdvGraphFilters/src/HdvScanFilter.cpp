// The HDV scan filter ("Kovo HDV Scan Filter", libHdvScanner.so): the unit's transport stream passes
// through unchanged while the filter follows the PAT and PMT to the video and AUX-V streams. Each
// AUX-V record is one frame: a record whose boundary bit (byte 43 bit 5) is clear begins a recording,
// with the date of its REC packs and its system (60 or 50 fields); its tracks are the records' absolute
// track numbers (a recording ends after its last frame's tracks, 10 a frame at 60 fields, 12 at 50, also
// when blank tape lies before the next one begins). Of each
// recording the filter keeps two pictures: the first sequence-header picture after its start and the
// first one at least two seconds into it, decoded on request (libavcodec) and scaled (libswscale).
#include "HdvScanFilter.h"

#include "COM/ServerExports.h"

#include <new>

namespace Velmora::HdvGraphFilters {

namespace {

CUnknown* CreateScanFilter(IUnknown* outer, HRESULT* hr) {
    auto* filter = new (std::nothrow) CHdvScanFilter(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

const CFactoryTemplate g_Templates[] = {
    {u"Kovo HDV Scan Filter", &CLSID_KovoHdvScanFilter, CreateScanFilter, nullptr},
};

} // namespace

} // namespace Velmora::HdvGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::HdvGraphFilters::g_Templates)
