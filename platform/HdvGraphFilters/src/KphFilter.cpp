// The KPH filter ("Kovo KPH Filter", libkph.so): 188-byte transport packets into the 192-byte source
// packets of an IEEE 1394 isochronous stream, each behind a 4-byte header whose low 25 bits are the
// packet's time stamp at the stream rate (cycle count 0 to 7999 and cycle offset 0 to 3071 of the
// bus's 24.576 MHz clock, big-endian). Packets split between samples are joined.
#include "DecoderFilter.h"

#include "COM/ServerExports.h"
#include "FilterGraph/Uuids.h"
#include "HdvGraphFilters/HdvGraphFilters.h"

#include <cstring>
#include <new>
#include <vector>

namespace Velmora::HdvGraphFilters {

namespace {

constexpr size_t kPacket = 188;
constexpr size_t kSourcePacket = 192;
constexpr uint64_t kBusClock = 24'576'000;

class CKphFilter final : public CDecoderFilter, public IKphSettings {
public:
    CKphFilter(IUnknown* outer, HRESULT* hr) : CDecoderFilter(u"Kovo KPH Filter", outer, CLSID_KovoKphFilter, hr) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IKphSettings) {
            return GetInterface(static_cast<IKphSettings*>(this), object);
        }
        return CDecoderFilter::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT CheckInput(const CMediaType& type) override {
        return type.majortype == MEDIATYPE_Stream && type.subtype == MEDIASUBTYPE_MPEG2_TRANSPORT ? S_OK : S_FALSE;
    }
    HRESULT InputTypeSet(const CMediaType&) override { return S_OK; }
    HRESULT OutputType(CMediaType& type) override {
        type.InitMediaType();
        type.majortype = MEDIATYPE_Stream;
        type.subtype = MEDIASUBTYPE_MPEG2_TRANSPORT;
        type.bFixedSizeSamples = FALSE;
        type.lSampleSize = kSourcePacket;
        return S_OK;
    }
    // An input sample of the reader's holds 512 packets at most; a few more for the ones held over.
    LONG OutputBufferSize() override { return static_cast<LONG>(kSourcePacket * 520); }

    HRESULT Decode(const BYTE* data, LONG length, const REFERENCE_TIME*, bool) override {
        if (length <= 0) {
            return S_OK;
        }
        m_pending.insert(m_pending.end(), data, data + length);
        const size_t packets = m_pending.size() / kPacket;
        HRESULT hr = S_OK;
        size_t at = 0;
        while (at < packets && SUCCEEDED(hr)) {
            const size_t batch = std::min<size_t>(packets - at, 520);
            m_out.resize(batch * kSourcePacket);
            for (size_t i = 0; i < batch; ++i) {
                const uint32_t header = Stamp();
                uint8_t* out = m_out.data() + i * kSourcePacket;
                out[0] = static_cast<uint8_t>(header >> 24);
                out[1] = static_cast<uint8_t>(header >> 16);
                out[2] = static_cast<uint8_t>(header >> 8);
                out[3] = static_cast<uint8_t>(header);
                std::memcpy(out + 4, m_pending.data() + (at + i) * kPacket, kPacket);
                ++m_sent;
            }
            hr = DeliverOutput(m_out.data(), static_cast<LONG>(m_out.size()), nullptr, nullptr);
            at += batch;
        }
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(packets * kPacket));
        return hr;
    }
    void Drain() override { m_pending.clear(); }
    void Reset() override {
        m_pending.clear();
        m_sent = 0;
    }

    // IKphSettings
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT GetSettings(KphSettings* settings) override {
        if (settings == nullptr) {
            return E_POINTER;
        }
        CAutoLock lock(&m_receiveLock);
        *settings = m_settings;
        return S_OK;
    }
    HRESULT SetSettings(const KphSettings* settings) override {
        if (settings == nullptr) {
            return E_POINTER;
        }
        if (settings->streamRate == 0) {
            return E_INVALIDARG;
        }
        CAutoLock lock(&m_receiveLock);
        m_settings = *settings;
        return S_OK;
    }

private:
    // The bus time of the next packet at the stream rate.
    uint32_t Stamp() const {
        const uint64_t ticks = m_sent * kPacket * 8 * kBusClock / m_settings.streamRate;
        const uint32_t cycle = static_cast<uint32_t>((ticks / 3072) % 8000);
        const uint32_t offset = static_cast<uint32_t>(ticks % 3072);
        return cycle << 12 | offset;
    }

    KphSettings m_settings{0, 27'000'000, 0};
    std::vector<uint8_t> m_pending;
    std::vector<uint8_t> m_out;
    uint64_t m_sent = 0;
};

CUnknown* CreateKph(IUnknown* outer, HRESULT* hr) {
    auto* filter = new (std::nothrow) CKphFilter(outer, hr);
    if (filter == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return filter;
}

const CFactoryTemplate g_Templates[] = {
    {u"Kovo KPH Filter", &CLSID_KovoKphFilter, CreateKph, nullptr},
};

} // namespace

} // namespace Velmora::HdvGraphFilters

VELMORA_COM_SERVER_EXPORTS(Velmora::HdvGraphFilters::g_Templates)
