// ILOrbelClientManager: the client of the home-network media system, and its factory.
#pragma once

#include "HomeNetSource/HomeNetSourceExport.h"

#include <cstdint>

class QelObserver;

namespace Velmora {

class ILOrbelTuner;

// Opens the home-network device library as a control point named after this computer, finds the
// local live server and hands out its external inputs as tuners. Everything that happens reaches the
// observers as LOrbelClientResult records (the observer's update gets the record's address), sent on
// the client's own threads one at a time. Calls come from the client's thread; an observer must not
// call Release, nor wait for a thread that calls into the client, from inside a notification.
class HOMENETSOURCE_API ILOrbelClientManager {
public:
    ILOrbelClientManager();
    ILOrbelClientManager(const ILOrbelClientManager&);
    ILOrbelClientManager& operator=(const ILOrbelClientManager&);

    // Deletes the manager: no notification reaches an observer once it began. Tuners obtained from the
    // manager must not be used afterwards unless the caller holds a reference of its own.
    virtual void Release();
    virtual void AddObserver(QelObserver* observer) = 0;
    // Once it returns, the observer receives nothing more.
    virtual void RemoveObserver(QelObserver* observer) = 0;
    // Drops the live server, ends what runs, and starts a new search that waits up to `timeoutMs` (on
    // the process clock) for the live server. 0 when the search started: events 200, then 202, 203 or
    // 204 follow. -1 when the search cannot be made, or the device library's status when it cannot be
    // restarted (no event then). Throws OrbelNetworkException when the library refuses a server manager.
    virtual int32_t GetLocalExternalInputs(uint32_t timeoutMs) = 0;
    // The live server's external-input tuners; 0 while no live server is known.
    virtual uint32_t GetExternalInputTunerCount() = 0;
    // The tuner at `index`, no reference added: valid while the live server holds it (until the next
    // GetLocalExternalInputs or Release) or the caller holds a reference of its own. Throws
    // ArrayIndexOutOfBoundsException ("OrbelLocalLiveServer::GetExternalInputTunerDirect") for an index
    // not below the count.
    virtual ILOrbelTuner* GetExternalInputTuner(uint32_t index) = 0;

protected:
    virtual ~ILOrbelClientManager();
};

// A new client manager, owned by the caller (Release), or null when the device library cannot be
// opened. Throws OrbelNetworkException ("VcLibServerManager::VcLibServerManager") when the library
// refuses the server manager.
HOMENETSOURCE_API ILOrbelClientManager* CreateOrbelClientManager();

} // namespace Velmora
