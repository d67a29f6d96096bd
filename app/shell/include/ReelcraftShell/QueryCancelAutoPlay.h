// AutoPlay suppression: an IQueryCancelAutoPlay object that refuses every AutoPlay request, and the
// frame's registration of it in the running object table under the program's class moniker.
#pragma once

#include "ReelcraftShell/ShellExport.h"

#include "COM/ComBase.h"

#include <atomic>
#include <cstdint>

namespace Velmora {

// {DDEFE873-6997-4E68-BE26-39B633ADBE12}
inline constexpr IID IID_IQueryCancelAutoPlay{
    0xDDEFE873, 0x6997, 0x4E68, {0xBE, 0x26, 0x39, 0xB6, 0x33, 0xAD, 0xBE, 0x12}};
// {3CE4B139-09CA-4718-8C95-0DE7B81B1A84}: the program's AutoPlay canceller.
inline constexpr CLSID CLSID_ReelcraftAutoPlayCanceller{
    0x3CE4B139, 0x09CA, 0x4718, {0x8C, 0x95, 0x0D, 0xE7, 0xB8, 0x1B, 0x1A, 0x84}};

class IQueryCancelAutoPlay : public IUnknown {
public:
    virtual HRESULT AllowAutoPlay(const char16_t* path, uint32_t contentType, const char16_t* label,
                                  uint32_t serialNumber) = 0;

protected:
    virtual ~IQueryCancelAutoPlay() = default;
};

// Deletes itself when its count reaches 0.
class RLQSHELL_API CQueryCancelAutoPlay final : public IQueryCancelAutoPlay {
public:
    CQueryCancelAutoPlay();
    HRESULT QueryInterface(REFIID iid, void** object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    // S_FALSE: AutoPlay is cancelled, whatever is inserted.
    HRESULT AllowAutoPlay(const char16_t* path, uint32_t contentType, const char16_t* label,
                          uint32_t serialNumber) override;
    // Objects alive now (tests).
    static int LiveCount();

private:
    ~CQueryCancelAutoPlay() override;
    std::atomic<uint32_t> m_count{1};
};

class RLQSHELL_API CQueryCancelAutoPlayWrapper {
public:
    CQueryCancelAutoPlayWrapper() = default;
    // Revokes.
    ~CQueryCancelAutoPlayWrapper();
    CQueryCancelAutoPlayWrapper(const CQueryCancelAutoPlayWrapper&) = delete;
    CQueryCancelAutoPlayWrapper& operator=(const CQueryCancelAutoPlayWrapper&) = delete;

    // Registers a new canceller (the table keeps it alive); S_OK, or the failure.
    HRESULT Register();
    // Revokes the registration when there is one; 0.
    HRESULT Revoke();
    uint32_t GetCookie() const { return m_cookie; }

private:
    uint32_t m_cookie = 0;
};

} // namespace Velmora
