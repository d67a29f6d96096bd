// The rating filter ("Rating Decoder Filter", libRatingGate.so): line-21 data passes through
// unchanged; the rating code of each sample is the script's code for its stream time. The script is
// the text file VELMORA_RATING_SCRIPT names, read when the filter is made, one "MS CODE" line per
// change (decimal milliseconds from the stream's start, the code as a C number; other lines are
// passed over): a sample at or after MS carries CODE until the next line's time. A sample whose code
// differs from the current one changes it and signals the filter's change event.
#include "CapsuleGraphFilters/CapsuleGraphFilters.h"

#include "COM/ServerExports.h"
#include "FilterGraph/TransInPlace.h"
#include "FilterGraph/Vmr.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>

namespace Velmora::CapsuleGraphFilters {

namespace {

class CRatingGate final : public CTransInPlaceFilter, public IRatingGate {
public:
    CRatingGate(IUnknown* outer, HRESULT* hr)
        : CTransInPlaceFilter(u"Rating Decoder Filter", outer, CLSID_RatingGate, hr, false),
          m_changed(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        if (const char* script = std::getenv("VELMORA_RATING_SCRIPT"); script != nullptr && *script != 0) {
            std::ifstream in(script);
            for (std::string line; std::getline(in, line);) {
                std::istringstream fields(line);
                long long ms = 0;
                std::string code;
                if (fields >> ms >> code && ms >= 0) {
                    char* end = nullptr;
                    const unsigned long value = std::strtoul(code.c_str(), &end, 0);
                    if (end != nullptr && *end == 0) {
                        m_script[ms] = static_cast<DWORD>(value);
                    }
                }
            }
        }
    }
    ~CRatingGate() override {
        if (m_changed != nullptr) {
            CloseHandle(m_changed);
        }
    }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IRatingGate) {
            return GetInterface(static_cast<IRatingGate*>(this), object);
        }
        return CTransInPlaceFilter::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT CheckInputType(const CMediaType* type) override {
        return type->majortype == MEDIATYPE_AUXLine21Data ? S_OK : S_FALSE;
    }
    HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) override {
        m_segmentStart = start;
        return CTransInPlaceFilter::NewSegment(start, stop, rate);
    }
    HRESULT Transform(IMediaSample* sample) override {
        REFERENCE_TIME start = 0;
        REFERENCE_TIME stop = 0;
        if (SUCCEEDED(sample->GetTime(&start, &stop))) {
            const long long ms = (m_segmentStart + start) / 10'000;
            auto at = m_script.upper_bound(ms);
            if (at != m_script.begin()) {
                const DWORD code = std::prev(at)->second;
                if (m_code.exchange(code) != code && m_changed != nullptr) {
                    SetEvent(m_changed);
                }
            }
        }
        return S_OK;
    }

    // IRatingGate
    HRESULT GetEvent(DWORD kind, HANDLE* event) override {
        if (event == nullptr) {
            return E_POINTER;
        }
        if (kind != RATING_EVENT_CHANGE) {
            return E_INVALIDARG;
        }
        *event = m_changed;
        return m_changed != nullptr ? S_OK : E_FAIL;
    }
    HRESULT GetRatingCode(DWORD* code) override {
        if (code == nullptr) {
            return E_POINTER;
        }
        *code = m_code;
        return S_OK;
    }

private:
    std::map<long long, DWORD> m_script; // by time (ms)
    std::atomic<DWORD> m_code{0};
    REFERENCE_TIME m_segmentStart = 0;
    HANDLE m_changed;
};

CUnknown* CreateRatingGate(IUnknown* outer, HRESULT* hr) {
    auto* gate = new (std::nothrow) CRatingGate(outer, hr);
    if (gate == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return gate;
}

const CFactoryTemplate g_Templates[] = {
    {u"Rating Decoder Filter", &CLSID_RatingGate, CreateRatingGate, nullptr},
};

} // namespace

} // namespace Velmora::CapsuleGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::CapsuleGraphFilters::g_Templates)
