// IVcServerList, the media servers a search found, and IVcServer, one opened media server: its
// containers browsed in batches, their objects, and the passwords of its restricted objects.
#pragma once

#include "NetDevHub/NetDevHubExport.h"
#include "NetDevHub/VcServerInfo.h"
#include "NetDevHub/VcStatus.h"
#include "NetDevHub/VcWString.h"

#include <cstdint>

class CVcContentBaseObject;
class IVcServer;

// Server events: 0 a server appeared, 1 it changed, 2 it went.
inline constexpr int32_t VC_SERVER_EVENT_APPEARED = 0;
inline constexpr int32_t VC_SERVER_EVENT_CHANGED = 1;
inline constexpr int32_t VC_SERVER_EVENT_GONE = 2;
using VcServerEventCallback = void (*)(void* context, int32_t event, const VcWString& serverId);

// The outcome of OpenServer: code 0 with the opened server, 1 the server cannot be reached, 2 it
// refused.
struct VC_OPEN_SERVER_RESULT {
    int32_t code = 0;
    IVcServer* server = nullptr;
};
using VcServerOpenCallback = void (*)(void* context, const VC_OPEN_SERVER_RESULT& result);

// One report of a browse, seven 32-bit words: `owner` 0 (the browse of this server list's client),
// `type` 1 a batch of children, 2 the browse is complete, 3 it failed; the container's handle, the
// status of a failure, the children the container has, those received so far (this batch included)
// and how many this batch brought.
struct VC_GETCONTENTS_RESULT_INFO {
    uint32_t owner = 0;
    uint32_t type = 0;
    uint32_t container = 0;
    int32_t status = 0;
    uint32_t total = 0;
    uint32_t received = 0;
    uint32_t batch = 0;
};
using VcBrowseCallback = void (*)(void* context, const VC_GETCONTENTS_RESULT_INFO& result);

// A password the server accepted for one of its objects, as SetPassword was given it (system code
// page texts). A holder wipes the texts when it is done with them.
struct VC_PASSWORD_INFO {
    char objectId[256] = {};
    char password[256] = {};
};

// The servers the last SearchServers found, in the order the settings list them. Callbacks arrive on
// the library's threads, never while the library holds a lock of its own.
class NETDEVHUB_API IVcServerList {
public:
    virtual int32_t GetServerCount(int32_t& count) = 0;
    // VC_E_ARGUMENT for an index out of range.
    virtual int32_t GetServerInfo(int32_t index, VC_SERVER_INFO& info) = 0;
    virtual int32_t SetOpenCallback(VcServerOpenCallback callback, void* context) = 0;
    // The state the server's description gives (5: it is not to be opened); VC_E_NOT_FOUND.
    virtual int32_t GetServerState(const char16_t* serverId) = 0;
    // Opens the server on a thread of the library's: the open callback hears the result.
    virtual int32_t OpenServer(const char16_t* serverId) = 0;
    virtual int32_t SetEventCallback(VcServerEventCallback callback, void* context) = 0;
    // Ends the events and the opens on their way; nothing of them is delivered later.
    virtual int32_t StopServerList() = 0;

protected:
    virtual ~IVcServerList();
};

// An opened server. Its objects (CVcContentBaseObject) carry all their properties as the browse read
// them, so reading them asks nothing more of the server; they live until the device manager goes.
class NETDEVHUB_API IVcServer {
public:
    virtual int32_t SetBrowseCallback(VcBrowseCallback callback, void* context) = 0;
    virtual int32_t GetRootContainer(uint32_t& container) = 0;
    // Starts listing the container's children, `batchSize` at a time (0: 50), on a thread of the
    // library's: each batch, then the end (or the failure) reaches the browse callback. A browse of
    // the same container that still runs is cancelled first.
    virtual int32_t Browse(uint32_t container, int32_t batchSize, int32_t reserved1, int32_t reserved2,
                           int32_t reserved3, int32_t reserved4) = 0;
    // Ends the container's browse; what it had not delivered is dropped.
    virtual int32_t CancelBrowse(uint32_t container) = 0;
    // Child `index` of what the container's last browse received; VC_E_ARGUMENT beyond it.
    virtual int32_t GetChild(uint32_t container, int32_t index, CVcContentBaseObject** child) = 0;
    // The handle of a browsed object, by which it is browsed (a container) or unlocked.
    virtual int32_t GetObjectHandle(CVcContentBaseObject* object, uint32_t& handle) = 0;
    virtual int32_t GetServerKind(int32_t& kind) = 0;
    virtual int32_t HasServerKind(int32_t& has) = 0;
    virtual int32_t IsRestricted(CVcContentBaseObject* object, int32_t& restricted) = 0;
    // Asks the server whether `password` opens the object: VC_OK, and the pair is kept among the
    // credentials; VC_E_PASSWORD when the server refuses it. The password is never traced.
    virtual int32_t SetPassword(uint32_t object, const char* password) = 0;
    // Copies at most `capacity` of the kept credentials, in the order they were accepted.
    virtual int32_t GetPasswordInfo(VC_PASSWORD_INFO* entries, int32_t capacity, int32_t& count) = 0;

protected:
    virtual ~IVcServer();
};
