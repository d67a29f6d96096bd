// A plug-in's client of the platform's hardware resource manager: it claims a tuner (a context and a
// resource type) before the tuner is opened and gives it back when it closes. The manager's calls
// and the commands run on the client's own thread, a single-threaded apartment that dispatches its
// messages; Acquire and Release hand that thread a command and wait for its answer.
#pragma once

#include "NolmShared/NolmThread.h"

#include "Nolm/NolmInterfaces.h"
#include "UiRuntime/Window.h"

#include <atomic>

namespace Velmora::NolmDevices {

// The tuner is held by another client; the manager did not grant in time; no manager.
constexpr HRESULT NOLM_E_TUNER_IN_USE = static_cast<HRESULT>(0x80043400u);
constexpr HRESULT NOLM_E_NO_GRANT = static_cast<HRESULT>(0x80043403u);
constexpr HRESULT NOLM_E_NO_MANAGER = static_cast<HRESULT>(0x80043405u);
// The message that carries a ResourceEventRecord to the notify window (the record as lParam).
constexpr UINT NOLM_WM_RESOURCE_EVENT = 1140;

// Posted with NOLM_WM_RESOURCE_EVENT; the receiver owns it (delete, after VariantClear of both).
struct ResourceEventRecord {
    LONG code = 0;
    VARIANT first{};
    VARIANT second{};
};

// The manager's callback is an adaptor member (its IUnknown's Release would clash with the client's).
class NolmHardwareResoureClient : public NolmThread {
public:
    // How long DoAcquire waits for the grant (from the last message it dispatched).
    static constexpr DWORD kGrantWaitMs = 20000;

    NolmHardwareResoureClient();
    NolmHardwareResoureClient(const NolmHardwareResoureClient&) = delete;
    NolmHardwareResoureClient& operator=(const NolmHardwareResoureClient&) = delete;
    virtual ~NolmHardwareResoureClient();

    // The callback the manager holds (IUnknown and INlHardwareResourceCallback).
    INlHardwareResourceCallback* Callback() { return &m_callback; }
    // Code 1 ends the wait for the grant, code 0 marks the resource lost; every event goes on to the
    // notify window. S_OK always.
    HRESULT OnResourceEvent(LONG code, VARIANT first, VARIANT second);

    // Registers (on the client thread) under `clientName` for `context`; both strings are taken over
    // and freed on every path. E_FAIL while registered.
    HRESULT Start(BSTR clientName, LONG mission, BSTR context, LONG resourceType, HWND notifyWindow);
    // Claims the resource: S_OK once granted, NOLM_E_TUNER_IN_USE when another holds it or no grant
    // came, NOLM_E_NO_MANAGER without a manager, E_FAIL while holding or before Start.
    HRESULT Acquire();
    // Gives the resource back (S_OK when nothing is held).
    HRESULT Release();
    HRESULT Stop();
    // The manager took the resource away since Start.
    bool IsLost() const { return m_lost.load(); }
    bool IsHeld() const { return m_held.load(); }

protected:
    HRESULT ThreadMain() override;

private:
    // Counted, never deleting: it is a member of the client.
    class XCallback final : public INlHardwareResourceCallback {
    public:
        explicit XCallback(NolmHardwareResoureClient& owner) : m_owner(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override;
        uint32_t AddRef() override { return static_cast<uint32_t>(++m_references); }
        uint32_t Release() override { return static_cast<uint32_t>(--m_references); }
        HRESULT OnResourceEvent(LONG code, VARIANT first, VARIANT second) override {
            return m_owner.OnResourceEvent(code, first, second);
        }

    private:
        NolmHardwareResoureClient& m_owner;
        std::atomic<long> m_references{0};
    };

    HRESULT RegisterWithManager();
    HRESULT UnregisterFromManager();
    HRESULT DoAcquire();
    HRESULT DoRelease();
    HRESULT WaitGranted(DWORD timeoutMs);
    // Every message waiting in the thread's queue, dispatched.
    static void DispatchWaiting();

    XCallback m_callback{*this};
    INlHardwareResourceManager* m_manager = nullptr;
    VARIANT m_clientName{};
    VARIANT m_context{};
    DWORD m_cookie = 0;
    LONG m_mission = 0;
    LONG m_resourceType = 0;
    std::atomic<bool> m_held{false};
    HWND m_notifyWindow{};
    HANDLE m_granted = nullptr;
    HANDLE m_reply = nullptr;
    HANDLE m_command = nullptr;
    HRESULT m_replyResult = E_FAIL;
    LONG m_commandCode = 0;
    std::atomic<bool> m_lost{false};
};

} // namespace Velmora::NolmDevices
