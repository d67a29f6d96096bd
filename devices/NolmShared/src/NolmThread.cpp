// The worker-thread base.
#include "NolmShared/NolmThread.h"

namespace Velmora::NolmDevices {

NolmThread::~NolmThread() {
    Stop();
}

HRESULT NolmThread::Start() {
    MyAutoLock guard(&m_lock);
    if (m_thread.joinable() && WaitForSingleObject(m_ended, 0) == WAIT_OBJECT_0) {
        Clear(); // the last thread ended by itself
    }
    if (m_stop != nullptr || m_started != nullptr || m_thread.joinable()) {
        return E_FAIL;
    }
    m_stop = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_started = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    m_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (m_stop == nullptr || m_started == nullptr || m_ended == nullptr) {
        Clear();
        return E_FAIL;
    }
    try {
        m_thread = std::thread([this] { ThreadProc(); });
    } catch (const std::system_error& error) {
        Clear();
        return HRESULT_FROM_WIN32(static_cast<DWORD>(error.code().value()));
    }
    WaitForSingleObject(m_started, INFINITE);
    return S_OK;
}

void NolmThread::ThreadProc() {
    // The handles stay valid until Stop or the next Start clears them; a given-up thread that comes
    // back late finds them closed, and the handle table refuses closed handles.
    const HANDLE started = m_started;
    const HANDLE ended = m_ended;
    HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const bool initialised = SUCCEEDED(hr);
    if (initialised) {
        hr = OnThreadStart();
    }
    if (SUCCEEDED(hr)) {
        SetEvent(started);
        ThreadMain();
    }
    SetEvent(started); // a starter still waiting after a failed start goes on
    if (initialised) {
        CoUninitialize();
    }
    SetEvent(ended);
}

HRESULT NolmThread::Stop() {
    MyAutoLock guard(&m_lock);
    if (m_thread.joinable() && m_stop != nullptr) {
        SetEvent(m_stop);
        if (WaitForSingleObject(m_ended, kStopWaitMs) != WAIT_OBJECT_0) {
            m_thread.detach();
        }
    }
    Clear();
    return S_OK;
}

bool NolmThread::IsRunning() {
    MyAutoLock guard(&m_lock);
    return m_thread.joinable() && WaitForSingleObject(m_ended, 0) != WAIT_OBJECT_0;
}

void NolmThread::Clear() {
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (HANDLE* handle : {&m_stop, &m_started, &m_ended}) {
        if (*handle != nullptr) {
            CloseHandle(*handle);
            *handle = nullptr;
        }
    }
}

} // namespace Velmora::NolmDevices
