// IVcDeviceManager: the door into the home-network device library, and IVcServerManager, the object
// through which a control point finds media servers and reads their content.
#pragma once

#include "NetDevHub/NetDevHubExport.h"
#include "NetDevHub/VcServerInfo.h"
#include "NetDevHub/VcStatus.h"
#include "NetDevHub/VcWString.h"

#include <cstdint>

class CVcContentBaseObject;
class IVcServerList;

// The notice kind that announces a server.
inline constexpr int32_t VC_NOTICE_SERVER_ANNOUNCED = 0;

// A server notice: the context given at registration, the notice's kind and the server's id.
using VcServerNoticeCallback = void (*)(void* context, int32_t kind, const VcWString& serverId);

// The result of a content request: status 0 success (content is the server's content object), 1 the
// server aborted the request, anything else a failure (content null).
struct VC_CONTENT_RESULT {
    int32_t status = 0;
    CVcContentBaseObject* content = nullptr;
};
using VcContentCallback = void (*)(void* context, const VC_CONTENT_RESULT& result);

// Belongs to its device manager, which hands out the same object on every GetServerManager; callbacks
// registered on it stay in force across searches. Callbacks arrive on the library's own threads,
// never while the library holds a lock of its own, so they may call the library again. A callback
// that was unregistered may still be running, or be called once more by a thread that had taken it
// already; the caller's context must stay valid until the device manager is deleted, or guard itself.
class NETDEVHUB_API IVcServerManager {
public:
    virtual int32_t RegisterContentCallback(VcContentCallback callback, void* context) = 0;
    virtual int32_t RegisterServerNoticeCallback(VcServerNoticeCallback callback, void* context) = 0;
    // Asks the server of that id (announced by a search) for its content; the result reaches the
    // content callback. VC_E_NOT_FOUND for an id that no search announced.
    virtual int32_t RequestContent(const char16_t* serverId) = 0;
    // Cancels the content requests still waiting for their servers: their results are not delivered.
    virtual int32_t CancelContentRequest() = 0;
    // What the search read of the server of that id.
    virtual int32_t GetServerInfo(const char16_t* serverId, VC_SERVER_INFO& info) = 0;

protected:
    virtual ~IVcServerManager();
};

// The calls in their order: Initialize, Start, GetServerManager, StartSearching, Stop. Each answers a
// VC_... status. StartSearching reads the media servers listed in the value "Servers" of the key
// "Software\Velmora\NetDevHub" (base addresses "http://HOST:PORT" with ';' between) and, on threads
// of its own, reads each server's description and announces it to the server-notice callback.
// One thread at a time; Stop never waits for a callback to return.
class NETDEVHUB_API IVcDeviceManager {
public:
    // Creates a manager into `*manager`; `version` is passed as the caller has it (1). VC_OK, or
    // VC_REFUSED/VC_E_ARGUMENT with `*manager` null.
    static int32_t CreateDeviceManager(IVcDeviceManager** manager, int32_t version);
    // Stops the manager, waits for every thread of the library to end and frees the manager and every
    // object it made (server manager, content objects). Null is ignored.
    static void DeleteDeviceManager(IVcDeviceManager* manager);

    // Names the control point: interface version, computer, maker, product and product version.
    virtual int32_t Initialize(const char16_t* interfaceVersion, const char16_t* computerName,
                               const char16_t* maker, const char16_t* product,
                               const char16_t* productVersion) = 0;
    virtual int32_t Start(int32_t value) = 0;
    virtual int32_t GetServerManager(int32_t value, IVcServerManager** serverManager) = 0;
    // Starts a new search; the announcements of an earlier one that are still on their way are dropped.
    virtual int32_t StartSearching() = 0;
    // Ends the search and the content requests still on their way; nothing of them is delivered later.
    virtual int32_t Stop() = 0;

    // The media-server calls, in their order: SetClientIdentity, StartService, Activate,
    // GetServerList, GetServiceState, SearchServers (NetDevHub/IVcServerList.h).
    // Names the control point, as Initialize does.
    virtual int32_t SetClientIdentity(const char16_t* interfaceVersion, const char16_t* hostName,
                                      const char16_t* maker, const char16_t* product,
                                      const char16_t* productVersion) = 0;
    // Starts the service of a media class (1, 2 or 4); VC_E_STATE before SetClientIdentity.
    virtual int32_t StartService(int32_t mediaClass) = 0;
    virtual int32_t Activate() = 0;
    // The list of the media servers of that class (one list, the same object on every call).
    virtual int32_t GetServerList(int32_t mediaClass, IVcServerList** list) = 0;
    // 0 while the service runs, 3 when no search can start (before StartService).
    virtual int32_t GetServiceState() = 0;
    // Reads the description of every server the value "Servers" lists before it returns (a server
    // already on the list is read again), then announces each (event 0) on a thread of its own.
    virtual int32_t SearchServers() = 0;

protected:
    virtual ~IVcDeviceManager();
};
