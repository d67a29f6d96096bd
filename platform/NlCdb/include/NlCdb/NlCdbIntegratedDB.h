// The integrated media database: its class, its interface and the event interface a client's event
// object answers. The methods keep their numbers (the first after IUnknown's three is 1); the unused
// numbers answer E_NOTIMPL. Texts are BSTRs; a list comes back as a count and a CoTaskMem array of
// BSTRs, which the caller frees (each BSTR, then the array).
#pragma once

#include "COM/ComBase.h"
#include "COM/Variant.h"

#include <cstdint>

namespace Velmora {

// {DC81A76D-4757-4985-9084-08D0EB0855EA}
constexpr CLSID CLSID_NlCdbIntegratedDB{
    0xDC81A76D, 0x4757, 0x4985, {0x90, 0x84, 0x08, 0xD0, 0xEB, 0x08, 0x55, 0xEA}};
// {49D80402-5DA0-484B-8217-D360AA32C13F}
constexpr IID IID_INlCdbIntegratedDB{
    0x49D80402, 0x5DA0, 0x484B, {0x82, 0x17, 0xD3, 0x60, 0xAA, 0x32, 0xC1, 0x3F}};
// {B1BDF679-6117-4A78-A9D4-F758839EDEFC}
constexpr IID IID_INlCdbIntegratedDBEvents{
    0xB1BDF679, 0x6117, 0x4A78, {0xA9, 0xD4, 0xF7, 0x58, 0x83, 0x9E, 0xDE, 0xFC}};

// Open: the database is busy; try again.
constexpr HRESULT NLCDB_E_BUSY = static_cast<HRESULT>(0x8004201Cu);
// ReadAttribute: the row has no value of the attribute.
constexpr HRESULT NLCDB_E_NO_VALUE = static_cast<HRESULT>(0x8004200Bu);

// The seam each Open asks whether the database is busy now: never on a machine (none installed);
// tests install one that answers busy so many times (tools/TestSupport/NlCdbFixture).
class NlCdbOpenGate {
public:
    virtual ~NlCdbOpenGate() = default;
    virtual bool Busy() = 0;
};

// The module's entry that installs the gate for the process (not owned; null: none):
// void VelmoraSetNlCdbOpenGate(NlCdbOpenGate*).
inline constexpr const char* kSetNlCdbOpenGateEntry = "VelmoraSetNlCdbOpenGate";
using SetNlCdbOpenGateFunction = void (*)(NlCdbOpenGate*);

// The events a client's event object hears (IID_INlCdbIntegratedDBEvents): devices of the home
// network that appeared (1), left (2) or changed (3), with their types; `reserved` is not read.
class INlCdbIntegratedDBEvents : public IUnknown {
public:
    virtual HRESULT OnDeviceEvents(int32_t count, const char16_t* const* identities, const void* reserved,
                                   const int32_t* events, const int32_t* types) = 0;

protected:
    ~INlCdbIntegratedDBEvents() = default;
};

class INlCdbIntegratedDB : public IUnknown {
public:
    // 1
    virtual HRESULT Open(uint32_t flags, uint32_t reserved1, uint32_t reserved2) = 0;
    // 2
    virtual HRESULT Close() = 0;
    virtual HRESULT Unused3() = 0;
    virtual HRESULT Unused4() = 0;
    // 5: the client's event object, asked for `eventIid` (null: none).
    virtual HRESULT Advise(REFIID eventIid, IUnknown* events) = 0;
    // 6: whether `secondId` opens the protected object `id`.
    virtual HRESULT CheckObject(const char16_t* id, const char16_t* secondId) = 0;
    virtual HRESULT Unused7() = 0;
    // 8
    virtual HRESULT GetRootId(BSTR* id) = 0;
    // 9: the ids of the root's children.
    virtual HRESULT GetRootList(uint32_t* count, BSTR** ids) = 0;
    // 10: the object's information `k` (1 text 1, 2 text 2, 3 number 3, 4 text 4, 5 number 5).
    virtual HRESULT GetObjectInfo(const char16_t* id, int32_t k, BSTR* text) = 0;
    virtual HRESULT Unused11() = 0;
    // 12
    virtual HRESULT GetObjectName(const char16_t* id, BSTR* name) = 0;
    virtual HRESULT Unused13() = 0;
    // 14
    virtual HRESULT GetSourceProtocolInfos(const char16_t* id, uint32_t* count, BSTR** infos) = 0;
    virtual HRESULT Unused15() = 0;
    virtual HRESULT Unused16() = 0;
    // 17: the object itself as the one result row.
    virtual HRESULT SearchByContentID(const char16_t* id, int32_t reserved, uint32_t attributeCount,
                                      const int32_t* attributes, uint32_t* count) = 0;
    // 18: the children of `id` that match `query` (null: all), rows from `firstRow` on.
    virtual HRESULT SearchChildren(const char16_t* id, int32_t reserved1, int32_t reserved2,
                                   const char16_t* query, int32_t reserved3, uint32_t firstRow,
                                   uint32_t rowCount, uint32_t attributeCount, const int32_t* attributes,
                                   int32_t reserved4, int32_t reserved5, int32_t reserved6, uint32_t* total,
                                   uint32_t* returned) = 0;
    virtual HRESULT Unused19() = 0;
    // 20: the descendants of `id` that match `query`.
    virtual HRESULT SearchDescendants(const char16_t* id, const char16_t* query, int32_t reserved1,
                                      uint32_t firstRow, uint32_t rowCount, uint32_t attributeCount,
                                      const int32_t* attributes, int32_t reserved2, int32_t reserved3,
                                      int32_t reserved4, int32_t reserved5, uint32_t* total,
                                      uint32_t* returned) = 0;
    virtual HRESULT Unused21() = 0;
    virtual HRESULT Unused22() = 0;
    // 23, 24: the result rows of the last search; S_FALSE past the last.
    virtual HRESULT MoveFirst() = 0;
    virtual HRESULT MoveNext() = 0;
    virtual HRESULT Unused25() = 0;
    virtual HRESULT Unused26() = 0;
    // 27: the current row's values of the attribute; NLCDB_E_NO_VALUE without one.
    virtual HRESULT ReadAttribute(int32_t attribute, uint32_t* count, BSTR** values) = 0;

protected:
    ~INlCdbIntegratedDB() = default;
};

} // namespace Velmora
