// The client's settings over the current version's BuildHost and General keys.
#include "ClientSettings.h"

#include <atomic>
#include <mutex>

namespace Velmora {
namespace {

// Reads the server program's path and the time-outs from the registry and keeps them for the whole
// process. Each time-out has its own atomic cache in which 0 means not yet read, and the path is
// kept under a mutex. A change in the registry is therefore not seen once a value has been kept.
std::atomic<uint32_t> g_synchronousTimeOut{0};
std::atomic<uint32_t> g_communicationTimeOut{0};
std::atomic<uint32_t> g_initializeTimeOut{0};
std::atomic<uint32_t> g_heartBeatTimeOut{0};
std::atomic<uint32_t> g_heartBeatTimeOutInWriting{0};
std::atomic<uint32_t> g_terminateTimeOut{0};

// Threads that meet at the first use may each read the registry; no lock is needed, as each stores
// a complete value.
uint32_t CachedTimeOut(std::atomic<uint32_t>& cache, const char16_t* name, uint32_t defaultValue) {
    if (uint32_t kept = cache.load(); kept != 0) {
        return kept;
    }
    unsigned long value = 0;
    const bool found = LoadCurrentVersionValue(u"\\BuildHost", name, value);
    if (!found) {
        cache.store(defaultValue);
        return defaultValue;
    }
    // A stored 0 is returned as 0, not replaced by the default, and cannot be cached because 0
    // marks an empty cache.
    if (value != 0) {
        cache.store(static_cast<uint32_t>(value));
    }
    return static_cast<uint32_t>(value);
}

} // namespace

LString ClientSettings::ProgramPath() {
    static std::mutex mutex;
    static LString path;
    std::lock_guard<std::mutex> hold(mutex);
    // An empty path is never kept, so a program installed later is found without a restart of the
    // process.
    if (path.IsEmpty()) {
        LString read;
        if (LoadCurrentVersionValue(u"\\General", u"AuthoringAppPath", read)) {
            path = read;
        }
    }
    return path;
}

uint32_t ClientSettings::SynchronousFunctionTimeOut() {
    return CachedTimeOut(g_synchronousTimeOut, u"SynchronousFunctionTimeOut", 2000);
}

uint32_t ClientSettings::CommunicationTimeOut() {
    return CachedTimeOut(g_communicationTimeOut, u"CommunicationTimeOut", 1000);
}

uint32_t ClientSettings::InitializeTimeOut() {
    return CachedTimeOut(g_initializeTimeOut, u"InitializeTimeOut", 120000);
}

uint32_t ClientSettings::HeartBeatNotifyTimeOut() {
    return CachedTimeOut(g_heartBeatTimeOut, u"HeartBeatNotifyTimeOut", 8000);
}

uint32_t ClientSettings::HeartBeatNotifyTimeOutInWriting() {
    return CachedTimeOut(g_heartBeatTimeOutInWriting, u"HeartBeatNotifyTimeOutInWriting", 20000);
}

uint32_t ClientSettings::ApplicationTerminateTimeOut() {
    return CachedTimeOut(g_terminateTimeOut, u"ApplicationTerminateTimeOut", 30000);
}

} // namespace Velmora
