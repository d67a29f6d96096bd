// The binding to the PC model's AV-control library, which switches the analog encoder's line input.
// The library's folder and file name are the machine values "path-dll" and "file-AVCtrl" of
// "SOFTWARE\Kovo Corporation\series Q Utilities\Install"; on other models the key is missing and the
// binding stays unloaded. Either the library and its three functions are bound, or nothing is.
#pragma once

#include "NolmShared/MyCritSec.h"

#include "COM/ComBase.h"

#include <cstdint>

namespace Velmora::NolmDevices {

class TrellWrapper {
public:
    // Loads once; a failed load is no error.
    TrellWrapper();
    TrellWrapper(const TrellWrapper&) = delete;
    TrellWrapper& operator=(const TrellWrapper&) = delete;
    virtual ~TrellWrapper();

    // True when the library is (now) bound. False, with nothing bound, when the key or a value is
    // missing or not a text that fits 259 characters with its end, when folder and file together
    // pass 259 characters, or when the library or one of its functions is missing.
    bool Load();
    // True when a library was freed; false when none was loaded.
    bool Unload();
    // TAVQ_SetEncoderLineIn(selector, line): S_OK when bound and it answers 0, else E_FAIL.
    HRESULT SetEncoderLineIn(int32_t selector, int32_t line);
    // TAVQ_IsWorking answers 0.
    bool IsWorking();

private:
    using SetLineInFunction = int16_t (*)(int32_t, int32_t);
    using IsWorkingFunction = int16_t (*)();

    void* m_module = nullptr;
    void* m_getEncoderLineIn = nullptr; // bound but never called
    SetLineInFunction m_setEncoderLineIn = nullptr;
    IsWorkingFunction m_isWorking = nullptr;
    MyCritSec m_lock;
};

} // namespace Velmora::NolmDevices
