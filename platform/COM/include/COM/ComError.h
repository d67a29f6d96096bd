// A failed HRESULT as an exception (`_com_error`, thrown by `_com_issue_error`), and OleRun.
#pragma once

#include "COM/ComBase.h"

#include <exception>

namespace Velmora {

class _com_error : public std::exception {
public:
    explicit _com_error(HRESULT hr) noexcept : m_hr(hr) {}
    HRESULT Error() const noexcept { return m_hr; }
    const char* what() const noexcept override { return "_com_error"; }

private:
    HRESULT m_hr;
};

[[noreturn]] inline void _com_issue_error(HRESULT hr) {
    throw _com_error(hr);
}

// Throws `_com_error` for a failed `hr`; answers it otherwise.
inline HRESULT ComCheck(HRESULT hr) {
    if (FAILED(hr)) {
        _com_issue_error(hr);
    }
    return hr;
}

// Puts an object into its running state. Every object here is in-process and runs from its creation:
// S_OK for an object, E_INVALIDARG for null.
inline HRESULT OleRun(IUnknown* object) {
    return object != nullptr ? S_OK : E_INVALIDARG;
}

} // namespace Velmora
