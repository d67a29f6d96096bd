// The HDV scan filter over the fuzz input as a stream of packets (the sync bytes set, so the walk
// goes on), in two parts, then a stop (which closes the open recording) and the pictures of every
// recording it listed.
#include "HdvScanFilter.h"

#include <vector>

using namespace Velmora;
using Velmora::HdvGraphFilters::CHdvScanFilter;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HRESULT hr = S_OK;
    auto* filter = new CHdvScanFilter(nullptr, &hr);
    filter->NonDelegatingAddRef();
    filter->Start(0);
    std::vector<uint8_t> stream(data, data + size);
    for (size_t at = 0; at < stream.size(); at += 188) {
        stream[at] = 0x47;
    }
    const size_t half = stream.size() / 2;
    filter->Inspect(stream.data(), static_cast<LONG>(half));
    filter->Inspect(stream.data() + half, static_cast<LONG>(stream.size() - half));
    filter->Stop();
    DWORD count = 0;
    filter->GetEntries(&count, nullptr);
    std::vector<HdvScanEntry> entries(count);
    filter->GetEntries(&count, entries.data());
    for (const HdvScanEntry& entry : entries) {
        for (const uint64_t position : {entry.firstPicture, entry.secondPicture}) {
            DWORD needed = 0;
            if (SUCCEEDED(filter->GetPicture(position, 36, 27, nullptr, &needed))) {
                std::vector<BYTE> picture(needed);
                filter->GetPicture(position, 36, 27, picture.data(), &needed);
            }
        }
    }
    filter->NonDelegatingRelease();
    return 0;
}
