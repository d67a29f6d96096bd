// Apartments: each thread's kind and entry count.
#include "COM/ComBase.h"

namespace Velmora {

namespace {

struct ThreadApartment {
    int32_t kind = -1;
    uint32_t entries = 0;
};

ThreadApartment& Current() {
    thread_local ThreadApartment apartment;
    return apartment;
}

} // namespace

HRESULT CoInitializeEx(void* reserved, uint32_t flags) {
    if (reserved != nullptr) {
        return E_INVALIDARG;
    }
    const int32_t kind = (flags & COINIT_APARTMENTTHREADED) != 0 ? COINIT_APARTMENTTHREADED : COINIT_MULTITHREADED;
    ThreadApartment& apartment = Current();
    if (apartment.entries == 0) {
        apartment.kind = kind;
        apartment.entries = 1;
        return S_OK;
    }
    if (apartment.kind != kind) {
        return RPC_E_CHANGED_MODE;
    }
    ++apartment.entries;
    return S_FALSE;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize() {
    ThreadApartment& apartment = Current();
    if (apartment.entries == 0) {
        return;
    }
    if (--apartment.entries == 0) {
        apartment.kind = -1;
    }
}

int32_t CurrentApartmentKind() { return Current().kind; }
uint32_t CurrentApartmentEntries() { return Current().entries; }

} // namespace Velmora
