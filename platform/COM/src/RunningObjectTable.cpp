// The process's running object table: registrations by cookie, in the order made.
#include "COM/RunningObjectTable.h"

#include <mutex>
#include <vector>

namespace Velmora {
namespace {

struct RunningEntry {
    uint32_t cookie;
    CLSID monikerClass;
    IUnknown* object;
};

struct RunningTable {
    std::mutex lock;
    std::vector<RunningEntry> entries;
    uint32_t nextCookie = 1;
};

RunningTable& TheRunningTable() {
    static RunningTable table;
    return table;
}

} // namespace

HRESULT RegisterRunningObject(uint32_t /*flags*/, IUnknown* object, REFCLSID monikerClass, uint32_t* cookie) {
    if (!object || !cookie) {
        return E_INVALIDARG;
    }
    RunningTable& table = TheRunningTable();
    bool already = false;
    {
        std::lock_guard<std::mutex> hold(table.lock);
        for (const RunningEntry& entry : table.entries) {
            already = already || IsEqualGUID(entry.monikerClass, monikerClass);
        }
        *cookie = table.nextCookie++;
        if (table.nextCookie == 0) {
            table.nextCookie = 1;
        }
        table.entries.push_back({*cookie, monikerClass, object});
    }
    // Every registration holds its reference: the table hands the object out later.
    object->AddRef();
    return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
}

HRESULT RevokeRunningObject(uint32_t cookie) {
    RunningTable& table = TheRunningTable();
    IUnknown* object = nullptr;
    {
        std::lock_guard<std::mutex> hold(table.lock);
        for (auto it = table.entries.begin(); it != table.entries.end(); ++it) {
            if (it->cookie == cookie) {
                object = it->object;
                table.entries.erase(it);
                break;
            }
        }
    }
    if (!object) {
        return E_INVALIDARG;
    }
    // Released outside the lock: the object may go with this reference.
    object->Release();
    return S_OK;
}

HRESULT GetRunningObject(REFCLSID monikerClass, IUnknown** object) {
    if (!object) {
        return E_INVALIDARG;
    }
    *object = nullptr;
    RunningTable& table = TheRunningTable();
    std::lock_guard<std::mutex> hold(table.lock);
    for (const RunningEntry& entry : table.entries) {
        if (IsEqualGUID(entry.monikerClass, monikerClass)) {
            entry.object->AddRef();
            *object = entry.object;
            return S_OK;
        }
    }
    return MK_E_UNAVAILABLE;
}

} // namespace Velmora
