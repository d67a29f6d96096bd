// The statuses every call of the home-network device library answers.
#pragma once

#include <cstdint>

// 0 is success. 1 is the answer of a call that the library's settings tell to fail (the value "Fail"
// of the key "Software\Velmora\NetDevHub"). Negative statuses are failures of the library itself.
inline constexpr int32_t VC_OK = 0;
inline constexpr int32_t VC_REFUSED = 1;
inline constexpr int32_t VC_E_STATE = -1;     // the manager is not initialised or not started
inline constexpr int32_t VC_E_ARGUMENT = -2;  // a null pointer, or an index or handle out of range
inline constexpr int32_t VC_E_NOT_FOUND = -3; // no server of that id, or no such value
inline constexpr int32_t VC_E_TRANSFER = -4;  // the server could not be reached, or answered no 200
inline constexpr int32_t VC_E_ANSWER = -5;    // the server's answer was not of the expected form
inline constexpr int32_t VC_E_PASSWORD = 47;  // the server refused the password given for an object
