// CVcContentBaseObject: one object of a media server's content, and CVcExternalInputObject, the object
// of one external video input of a live server.
#pragma once

#include "NetDevHub/NetDevHubExport.h"
#include "NetDevHub/VcStatus.h"
#include "NetDevHub/VcWString.h"

#include <cstdint>

class CVcExternalInputObject;

// The content type of an external video input.
inline constexpr int32_t VC_CONTENT_TYPE_EXTERNAL_INPUT = 7;
// The live-stream notice whose text is the stream's status number.
inline constexpr int32_t VC_LIVE_NOTICE_STATUS = 512;

// A live-stream notice: the context given at registration, a code and its text.
using VcLiveStreamCallback = void (*)(void* context, int32_t code, const VcWString& text);

// The objects belong to the device manager that made them and live until it is deleted. Each call
// answers a VC_... status (NetDevHub/VcStatus.h); reads that are requests to the server block the
// calling thread until the server answers or its time limit passes. Any thread may call.
class NETDEVHUB_API CVcContentBaseObject {
public:
    virtual ~CVcContentBaseObject();

    // The object's first value of property `name` ("dc:title", ...). A property the server does not
    // give answers VC_E_NOT_FOUND; `text` is then unchanged.
    virtual int32_t GetPropertyByName(const char16_t* name, VcWString& text) = 0;
    // The content type the server lists the object with (7: an external input).
    virtual int32_t GetContentType(int32_t& type) = 0;
    // Asks the server for the object's children from index `start`, with the properties `filter`
    // names; replaces the children the object knew.
    virtual int32_t PrepareChildren(int32_t start, const char16_t* filter) = 0;
    // The number of children the last PrepareChildren gave (0 before it).
    virtual int32_t GetChildCount(int32_t& count) = 0;
    virtual int32_t GetChild(int32_t index, CVcContentBaseObject** child) = 0;
    // Registers the live-stream notices of this object's server; a null function unregisters.
    virtual int32_t RegisterLiveStreamCallback(VcLiveStreamCallback callback, void* context) = 0;
    // How many values property `name` has ("res": one per resource).
    virtual int32_t GetNubmerOfPropertyByName(const char16_t* name, int32_t& count) = 0;
    // Value `index` of property `name`; a value the server leaves out answers VC_E_NOT_FOUND.
    virtual int32_t GetPropertyByNameAndIndex(const char16_t* name, int32_t index, VcWString& text) = 0;
    // Whether resource `index` of a browsed object may be played, or downloaded; VC_E_STATE for an
    // object that was not browsed (a live server's).
    virtual int32_t IsPlayingAllowed(int32_t index, int32_t& allowed) = 0;
    virtual int32_t IsDownloadingAllowed(int32_t index, int32_t& allowed) = 0;

    // The object as an external input, or null when it is none (its content type is not 7).
    virtual CVcExternalInputObject* AsExternalInput() = 0;
};

// An external video input of a live server: its inputs (channels), its stream resources (the
// values of the "res" properties, one per resource) and the steps that open its stream.
class NETDEVHUB_API CVcExternalInputObject : public CVcContentBaseObject {
public:
    ~CVcExternalInputObject() override;

    virtual int32_t GetInputCount(int32_t& count) = 0;
    // The handle of input `index`, for GetInputName and SetInput.
    virtual int32_t GetInput(int32_t index, int32_t& handle) = 0;
    virtual int32_t GetInputName(int32_t handle, VcWString& name) = 0;
    // How many values property `name` has ("res@bitrate": one per resource).
    virtual int32_t GetPropertyCount(const char16_t* name, int32_t& count) = 0;
    virtual int32_t Reset() = 0;
    virtual int32_t SelectResource(int32_t index) = 0;
    virtual int32_t Prepare() = 0;
    virtual int32_t SetInput(int32_t handle) = 0;
    virtual int32_t GetSessionId(VcWString& id) = 0;
    virtual int32_t GetConnectionId(uint32_t& id) = 0;
};
