// The integrated media database's numbers: object type codes, class codes and server status flags,
// their names for diagnostic output, and the table from attribute ids to property ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace Velmora {

// Object type codes: bits 31..24 the kind byte (bit 7 a container, bit 6 virtual, bits 5..0 the kind
// number: 0 base or list, 1 server, 2 directory, 3 file, 4 timed task, 0x3F manager), bits 23..20 1
// for the network recorder's objects, bits 10..8 the media, bits 7..0 the variant.
namespace NlKind {
constexpr uint32_t File = 0x03;
constexpr uint32_t TimedTask = 0x04;
constexpr uint32_t Server = 0x81;
constexpr uint32_t Directory = 0x82;
constexpr uint32_t VirtualServer = 0xC1;
constexpr uint32_t VirtualDirectory = 0xC2;
constexpr uint32_t Photo = 0x100;
constexpr uint32_t Music = 0x200;
constexpr uint32_t Video = 0x400;
constexpr uint32_t Media = 0x700;
constexpr uint32_t Novrec = 0x00100000;
constexpr uint32_t BaseBase = 0x00000000;
constexpr uint32_t BaseList = 0x80000000;
constexpr uint32_t BaseManager = 0xFF000000;
constexpr uint32_t Manager = 0xFF0000FF;
// NLOBJ_ codes: the kind byte, the media and variant 0x01.
constexpr uint32_t Object(uint32_t kindByte, uint32_t media) {
    return (kindByte << 24) | media | 0x01;
}
// NLOBJ_NOVREC_ codes: variant 0x01 for servers and virtual servers, else 0x02.
constexpr uint32_t NovrecObject(uint32_t kindByte, uint32_t media) {
    return (kindByte << 24) | Novrec | media |
           (kindByte == Server || kindByte == VirtualServer ? 0x01 : 0x02);
}
constexpr uint32_t KindByte(uint32_t kind) {
    return kind >> 24;
}
constexpr bool IsManager(uint32_t kind) {
    return (KindByte(kind) & 0x7F) == 0x7F;
}
constexpr bool IsServerOrDirectory(uint32_t kind) {
    return (KindByte(kind) & 0x3F) == 1 || (KindByte(kind) & 0x3F) == 2;
}
constexpr bool IsNovrec(uint32_t kind) {
    return (kind & 0xFFF000) == Novrec;
}
constexpr bool IsContainer(uint32_t kind) {
    return (kind & 0x80000000u) != 0;
}
} // namespace NlKind

// Media server status flags.
namespace NlServerStatus {
constexpr uint32_t Null = 0;
constexpr uint32_t OrbelPhase2 = 0x001;
constexpr uint32_t OrbelPhase3 = 0x002;
constexpr uint32_t WyraServer = 0x010;
constexpr uint32_t MediaMusic = 0x100;
constexpr uint32_t MediaPhoto = 0x200;
constexpr uint32_t MediaVideo = 0x400;
} // namespace NlServerStatus

// The names of the flags set, " | " between them ("CDB_MSS_STATUS_NULL" for none; bits without a
// name as "0x%08x"). Every call reuses one buffer: the text is valid until the next call.
const char16_t* NlMediaServerStatusToString(uint32_t status);
// The name of one of the 64 named type codes, else "0x%08x" (a buffer of its own, as above).
const char16_t* NlObjectTypeToString(uint32_t kind);
// The class name ("nlClass_VideoContainer"), else "0x%08x" (a buffer of its own, as above).
const char16_t* NlClassCodeToString(int32_t classCode);

// Attribute ids to property ids: the 182 ids of the database, each mapped to itself.
class NlAttributeIdMap {
public:
    NlAttributeIdMap();
    virtual ~NlAttributeIdMap();
    // Inserts the entries in order; false at the first that does not go in.
    virtual bool Fill();
    virtual bool Clear();
    // True and the mapped id for a key of the table; false and the attribute id itself otherwise.
    bool Lookup(int32_t attribute, int32_t& property) const;
    size_t Size() const { return map_.size(); }

private:
    std::map<int32_t, int32_t> map_;
};

} // namespace Velmora
