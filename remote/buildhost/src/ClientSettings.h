// The client's settings: the server program's path and its time-outs, read at first use and kept.
#pragma once

#include "Utility/LCurrentVersionRegistryWriter.h"

#include "CoreKit/LString.h"

#include <cstdint>
#include <exception>

namespace Velmora {

// Reads the value `name` of the current version's `subKey` ("" for the version's key itself); false
// when it is missing, also while no current version is known.
template <class Value>
bool LoadCurrentVersionValue(const char16_t* subKey, const char16_t* name, Value& value) {
    try {
        LCurrentVersionRegistryWriter key{LString(subKey)};
        return key.Load(LString(name), value);
    } catch (const std::exception&) {
        return false;
    }
}

// Each value is read at its first use and kept for the life of the process; a missing time-out
// takes its default, which is kept as well; a time-out stored as 0 and a missing program path are
// read again at the next use. Any thread may ask.
struct ClientSettings {
    // General "AuthoringAppPath"; empty when missing.
    static LString ProgramPath();
    static uint32_t SynchronousFunctionTimeOut();      // 2000
    static uint32_t CommunicationTimeOut();            // 1000
    static uint32_t InitializeTimeOut();               // 120000
    static uint32_t HeartBeatNotifyTimeOut();          // 8000
    static uint32_t HeartBeatNotifyTimeOutInWriting(); // 20000
    static uint32_t ApplicationTerminateTimeOut();     // 30000
};

} // namespace Velmora
