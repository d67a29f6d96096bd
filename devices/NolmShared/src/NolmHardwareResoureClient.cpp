// The resource client: commands handed to its thread, the manager's grant awaited there.
#include "NolmShared/NolmHardwareResoureClient.h"

#include "COM/ClassRegistry.h"
#include "UiRuntime/Messages.h"

#include <new>

namespace Velmora::NolmDevices {
namespace {

constexpr LONG kAcquire = 1;
// A VARIANT holding an HRESULT (in lVal).
constexpr VARTYPE VT_ERROR = 10;
constexpr LONG kReleaseCommand = 2;

void FreeText(BSTR text) {
    if (text != nullptr) {
        SysFreeString(text);
    }
}

// A copy of `value`, or VT_ERROR with the failure when it cannot be copied.
VARIANT CopyOf(const VARIANT& value) {
    VARIANT copy;
    VariantInit(&copy);
    const HRESULT hr = VariantCopy(&copy, &value);
    if (FAILED(hr)) {
        VariantInit(&copy);
        copy.vt = VT_ERROR;
        copy.lVal = hr;
    }
    return copy;
}

} // namespace

NolmHardwareResoureClient::NolmHardwareResoureClient() {
    VariantInit(&m_clientName);
    VariantInit(&m_context);
    m_granted = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_reply = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_command = CreateEventW(nullptr, FALSE, FALSE, nullptr);
}

NolmHardwareResoureClient::~NolmHardwareResoureClient() {
    NolmThread::Stop();
    VariantClear(&m_clientName);
    VariantClear(&m_context);
    if (m_manager != nullptr) {
        m_manager->Release();
        m_manager = nullptr;
    }
    for (HANDLE handle : {m_granted, m_reply, m_command}) {
        if (handle != nullptr) {
            CloseHandle(handle);
        }
    }
}

HRESULT NolmHardwareResoureClient::XCallback::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (iid != IID_IUnknown && iid != IID_INlHardwareResourceCallback) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    *object = static_cast<INlHardwareResourceCallback*>(this);
    AddRef();
    return S_OK;
}

HRESULT NolmHardwareResoureClient::Start(BSTR clientName, LONG mission, BSTR context, LONG resourceType,
                                         HWND notifyWindow) {
    m_lost = false;
    // Registered: the thread runs (it may not have reached the manager yet, so the manager alone
    // does not tell).
    if (IsRunning() || m_granted == nullptr || m_reply == nullptr || m_command == nullptr) {
        FreeText(clientName);
        FreeText(context);
        return E_FAIL;
    }
    VariantClear(&m_clientName);
    VariantClear(&m_context);
    m_clientName.vt = VT_BSTR;
    m_clientName.bstrVal = clientName;
    m_context.vt = VT_BSTR;
    m_context.bstrVal = context;
    m_mission = mission;
    m_resourceType = resourceType;
    m_notifyWindow = notifyWindow;
    m_held = false;
    const HRESULT hr = NolmThread::Start();
    if (FAILED(hr)) {
        NolmThread::Stop();
    }
    return hr;
}

HRESULT NolmHardwareResoureClient::Acquire() {
    if (!IsRunning() || m_held) {
        return E_FAIL;
    }
    m_commandCode = kAcquire;
    SetEvent(m_command);
    WaitForSingleObject(m_reply, INFINITE);
    const HRESULT hr = m_replyResult;
    if (hr == S_OK) {
        m_held = true;
    }
    return hr == NOLM_E_NO_GRANT ? NOLM_E_TUNER_IN_USE : hr;
}

HRESULT NolmHardwareResoureClient::Release() {
    if (!IsRunning()) {
        return E_FAIL;
    }
    if (!m_held) {
        return S_OK;
    }
    m_held = false;
    m_commandCode = kReleaseCommand;
    SetEvent(m_command);
    WaitForSingleObject(m_reply, INFINITE);
    return m_replyResult;
}

HRESULT NolmHardwareResoureClient::Stop() {
    m_held = false;
    return NolmThread::Stop();
}

HRESULT NolmHardwareResoureClient::OnResourceEvent(LONG code, VARIANT first, VARIANT second) {
    if (code == NL_RESOURCE_GRANTED) {
        SetEvent(m_granted);
    } else if (code == NL_RESOURCE_TAKEN_AWAY) {
        m_lost = true;
    }
    if (m_notifyWindow && IsWindow(m_notifyWindow)) {
        auto* record = new (std::nothrow) ResourceEventRecord;
        if (record != nullptr) {
            record->code = code;
            record->first = CopyOf(first);
            record->second = CopyOf(second);
            if (!PostMessageW(m_notifyWindow, NOLM_WM_RESOURCE_EVENT, 0, reinterpret_cast<LPARAM>(record))) {
                VariantClear(&record->first);
                VariantClear(&record->second);
                delete record;
            }
        }
    }
    return S_OK;
}

HRESULT NolmHardwareResoureClient::ThreadMain() {
    if (StopEvent() == nullptr || m_command == nullptr || m_reply == nullptr) {
        return E_FAIL;
    }
    RegisterWithManager(); // without a manager every command is answered NOLM_E_NO_MANAGER
    const HANDLE handles[] = {StopEvent(), m_command};
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(2, handles, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            return UnregisterFromManager();
        }
        if (woke == WAIT_OBJECT_0 + 1) {
            HRESULT answer = NOLM_E_NO_MANAGER;
            if (m_manager != nullptr) {
                answer = m_commandCode == kAcquire          ? DoAcquire()
                         : m_commandCode == kReleaseCommand ? DoRelease()
                                                            : E_FAIL;
            }
            m_replyResult = answer;
            SetEvent(m_reply);
        } else if (woke == WAIT_OBJECT_0 + 2) {
            DispatchWaiting();
        } else {
            UnregisterFromManager();
            return E_FAIL;
        }
    }
}

HRESULT NolmHardwareResoureClient::RegisterWithManager() {
    INlHardwareResourceManager* manager = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_NlHardwareResourceManager, nullptr, CLSCTX_ALL,
                                  IID_INlHardwareResourceManager, reinterpret_cast<void**>(&manager));
    if (FAILED(hr)) {
        return hr;
    }
    hr = manager->RegisterClient(m_clientName, GetCurrentProcessId(), &m_cookie);
    if (SUCCEEDED(hr)) {
        hr = manager->SetResourceCallback(IID_INlHardwareResourceCallback, &m_callback, m_cookie);
        if (FAILED(hr)) {
            manager->UnregisterClient(m_cookie);
        }
    }
    if (FAILED(hr)) {
        manager->Release();
        return hr;
    }
    m_manager = manager;
    return S_OK;
}

HRESULT NolmHardwareResoureClient::UnregisterFromManager() {
    if (m_manager == nullptr) {
        return E_FAIL;
    }
    const HRESULT hr = m_manager->UnregisterClient(m_cookie);
    if (FAILED(hr)) {
        return hr;
    }
    m_manager->Release();
    m_manager = nullptr;
    return S_OK;
}

HRESULT NolmHardwareResoureClient::DoAcquire() {
    if (m_manager == nullptr) {
        return E_FAIL;
    }
    LONG state = 0;
    HRESULT hr = m_manager->QueryResource(m_mission, m_context, m_resourceType, &state);
    if (FAILED(hr)) {
        return hr;
    }
    if (state != NL_RESOURCE_FREE) {
        return NOLM_E_TUNER_IN_USE;
    }
    ResetEvent(m_granted);
    VARIANT empty;
    VariantInit(&empty);
    hr = m_manager->AcquireResource(m_cookie, empty, m_mission, m_context, m_resourceType);
    return FAILED(hr) ? hr : WaitGranted(kGrantWaitMs);
}

HRESULT NolmHardwareResoureClient::WaitGranted(DWORD timeoutMs) {
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &m_granted, FALSE, timeoutMs, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0) {
            return S_OK;
        }
        if (woke != WAIT_OBJECT_0 + 1) {
            return NOLM_E_NO_GRANT;
        }
        DispatchWaiting(); // and the full time again
    }
}

HRESULT NolmHardwareResoureClient::DoRelease() {
    if (m_manager == nullptr) {
        return E_FAIL;
    }
    const HRESULT hr = m_manager->ReleaseResource(m_cookie, m_context, m_resourceType);
    return FAILED(hr) ? hr : S_OK;
}

void NolmHardwareResoureClient::DispatchWaiting() {
    MSG message;
    while (PeekMessageW(&message, HWND(), 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace Velmora::NolmDevices
