// The cassette-memory reader: the memory of the cassette in a MICROMV unit, through its driver.
#include "CaptureClasses.h"
#include "CaptureLibrary/CassetteMemory.h"

#include "COM/TaskMemory.h"

#include <cstring>
#include <mutex>
#include <new>

namespace Velmora::CaptureInternal {

namespace {

// Serves the data stored in a cassette's memory as of the last successful read through the
// device's driver. SetDevice takes the IAvcCassetteMemory interface from the device, Read or
// ReadForPoll has the driver load the memory, and the getters then fetch the loaded data through
// Current. Until a read has succeeded the getters have nothing to give and return E_FAIL, so the
// order is SetDevice, a read, then the getters. One mutex covers the interface pointer and the
// read flag, and Close or a new SetDevice resets both.
class CCassetteMemoryReader final : public CUnknown, public ICassetteMemoryReader {
public:
    CCassetteMemoryReader(IUnknown* outer) : CUnknown(u"Cassette memory reader", outer) {}
    ~CCassetteMemoryReader() override { Close(); }

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override {
        if (iid == IID_ICassetteMemoryReader) {
            return GetInterface(static_cast<ICassetteMemoryReader*>(this), object);
        }
        return CUnknown::NonDelegatingQueryInterface(iid, object);
    }

    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved5() override { return E_NOTIMPL; }
    HRESULT Reserved12() override { return E_NOTIMPL; }
    HRESULT Reserved13() override { return E_NOTIMPL; }

    // The old interface is dropped before the new one is asked for, so a device that lacks the
    // interface doesn't leave the reader on the previous one. A fresh read is needed in either
    // case.
    HRESULT SetDevice(IBaseFilter* device) override {
        if (device == nullptr) {
            return E_POINTER;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        Forget();
        return device->QueryInterface(IID_IAvcCassetteMemory, reinterpret_cast<void**>(&m_memory));
    }
    HRESULT Read() override { return ReadNow(); }
    HRESULT ReadForPoll() override { return ReadNow(); }
    HRESULT IsPresent(BOOL* present) override {
        if (present == nullptr) {
            return E_POINTER;
        }
        CassetteMemoryData data{};
        // The out value is written on failure too, FALSE here and 0 in the numeric getters, so
        // only the HRESULT tells "no cassette" from "not read".
        const HRESULT hr = Current(data);
        *present = SUCCEEDED(hr) && data.present ? TRUE : FALSE;
        return hr;
    }
    HRESULT GetTapeId(ULONGLONG* id) override {
        if (id == nullptr) {
            return E_POINTER;
        }
        CassetteMemoryData data{};
        const HRESULT hr = Current(data);
        *id = SUCCEEDED(hr) ? data.tapeId : 0;
        return hr;
    }
    HRESULT GetLastRecordNumber(DWORD* number) override {
        if (number == nullptr) {
            return E_POINTER;
        }
        CassetteMemoryData data{};
        const HRESULT hr = Current(data);
        *number = SUCCEEDED(hr) ? data.lastRecording : 0;
        return hr;
    }
    HRESULT IsCleaningTape(BOOL* cleaning) override {
        if (cleaning == nullptr) {
            return E_POINTER;
        }
        CassetteMemoryData data{};
        const HRESULT hr = Current(data);
        *cleaning = SUCCEEDED(hr) && data.cleaning ? TRUE : FALSE;
        return hr;
    }
    HRESULT GetLabel(LPOLESTR* label) override {
        if (label == nullptr) {
            return E_POINTER;
        }
        *label = nullptr;
        CassetteMemoryData data{};
        const HRESULT hr = Current(data);
        // A cassette without a label gives a success code with a null string, so callers must test
        // the pointer as well as the result.
        if (FAILED(hr) || data.label == nullptr) {
            return hr;
        }
        *label = CoTaskMemDuplicateString(data.label);
        return *label != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetRecordCount(WORD* count) override {
        if (count == nullptr) {
            return E_POINTER;
        }
        CassetteMemoryData data{};
        const HRESULT hr = Current(data);
        *count = SUCCEEDED(hr) ? static_cast<WORD>(data.count) : 0;
        return hr;
    }
    // Hands out a deep copy: one task-memory block for the array and one for each title. The
    // caller frees the titles first and then the array. Three records of which two have titles
    // make three blocks.
    HRESULT GetRecords(DWORD* count, CassetteRecord** records) override {
        if (count == nullptr || records == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        *records = nullptr;
        CassetteMemoryData data{};
        const HRESULT hr = Current(data);
        if (FAILED(hr) || data.count == 0) {
            return hr;
        }
        auto* copy = static_cast<CassetteRecord*>(CoTaskMemAlloc(data.count * sizeof(CassetteRecord)));
        if (copy == nullptr) {
            return E_OUTOFMEMORY;
        }
        for (size_t i = 0; i < data.count; ++i) {
            copy[i] = data.records[i];
            // The structure copy brought the source's own title pointer along. Clearing it means
            // that a failed allocation below leaves a null title, not a pointer the caller doesn't
            // own.
            copy[i].title = nullptr;
            if (data.records[i].title != nullptr) {
                // The added 1 covers the terminating zero: a title of 5 characters takes 6 bytes.
                const size_t length = std::strlen(data.records[i].title) + 1;
                copy[i].title = static_cast<char*>(CoTaskMemAlloc(length));
                if (copy[i].title != nullptr) {
                    std::memcpy(copy[i].title, data.records[i].title, length);
                }
            }
        }
        *count = static_cast<DWORD>(data.count);
        *records = copy;
        return S_OK;
    }
    HRESULT Close() override {
        std::lock_guard<std::mutex> guard(m_lock);
        Forget();
        return S_OK;
    }

private:
    // Both callers hold m_lock already. The mutex isn't recursive, so taking it here again would
    // hang.
    void Forget() {
        if (m_memory != nullptr) {
            m_memory->Release();
            m_memory = nullptr;
        }
        m_read = false;
    }
    HRESULT ReadNow() {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_memory == nullptr) {
            return E_FAIL;
        }
        const HRESULT hr = m_memory->ReadCassetteMemory();
        // A failed read clears the flag as well, so the getters stop answering from an earlier
        // read.
        m_read = SUCCEEDED(hr);
        return hr;
    }
    // The memory as last read; E_FAIL before a read or without a device.
    HRESULT Current(CassetteMemoryData& data) {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_memory == nullptr || !m_read) {
            return E_FAIL;
        }
        return m_memory->Memory(&data);
    }

    std::mutex m_lock;
    IAvcCassetteMemory* m_memory = nullptr;
    // True from a successful read until the next failed read, SetDevice or Close.
    bool m_read = false;
};

} // namespace

CUnknown* CreateCassetteMemoryReader(IUnknown* outer, HRESULT* hr) {
    auto* reader = new (std::nothrow) CCassetteMemoryReader(outer);
    if (reader == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return reader;
}

} // namespace Velmora::CaptureInternal
