// The network device client: the home network's devices (media servers and network recorders) as
// the integrated media database knows them, and their events, delivered to the client's event object
// (NlCdb's INlCdbIntegratedDBEvents). An in-process COM class of libDevLinkCtl.so.
#pragma once

#include "COM/ComBase.h"
#include "COM/Variant.h"

#include <cstdint>

namespace Velmora {

// {6D2C9E41-3B7A-4F15-9C0E-2A71D84E5B36}
constexpr CLSID CLSID_DevLinkClient{
    0x6D2C9E41, 0x3B7A, 0x4F15, {0x9C, 0x0E, 0x2A, 0x71, 0xD8, 0x4E, 0x5B, 0x36}};
// {A83F5D10-77C2-4E6B-8D94-1F0B6C3E2A57}
constexpr IID IID_IDevLinkClient{
    0xA83F5D10, 0x77C2, 0x4E6B, {0x8D, 0x94, 0x1F, 0x0B, 0x6C, 0x3E, 0x2A, 0x57}};

// One device: a number (its class: 1 a network recorder, 2 one not shown), three texts, flags (bit 0
// a network recorder's entry, bit 1 one not shown), a fourth text and a last number (its media
// bits 0x100 music, 0x200 photo, 0x400 video). The BSTRs are the caller's to free.
struct DEVLINK_ITEM_INFO {
    int32_t number = 0;
    BSTR text1 = nullptr;
    BSTR text2 = nullptr;
    BSTR text3 = nullptr;
    int32_t flags = 0;
    BSTR text4 = nullptr;
    int32_t last = 0;
};

class IDevLinkClient : public IUnknown {
public:
    // Starts delivering the devices' events to `events` (queried for the database's event interface),
    // within 100 ms of each; `flags` say which devices the caller wants (0x0F00 media servers, 0x0001
    // network recorders).
    virtual HRESULT Initialize(IUnknown* events, uint32_t flags) = 0;
    // Ends the events (their thread is joined) and lets the event object go.
    virtual HRESULT Close() = 0;
    virtual HRESULT GetManagerName(BSTR* name) = 0;
    // The devices' identities, in order.
    virtual HRESULT GetItemList(uint32_t* count, BSTR** identities) = 0;
    virtual HRESULT GetItemInfo(const char16_t* identity, DEVLINK_ITEM_INFO* info) = 0;
    // The device's properties: ids and texts (CoTaskMem arrays; the texts BSTRs).
    virtual HRESULT GetItemProperties(const char16_t* identity, uint32_t* count, int32_t** ids,
                                      BSTR** values) = 0;

protected:
    ~IDevLinkClient() = default;
};

} // namespace Velmora
