// MIME extension tables: MIME types mapped to file extensions (always with their leading "."). A type
// followed by parameters ("audio/L16;rate=48000") finds the entry of the bare type; keys are
// case-sensitive. The default table names downloaded items; the filter table holds the client's
// MIME-type filter and decides which items are accepted.
#pragma once

#include <map>
#include <string>

namespace Velmora {

// The key order: a type before its own parameters compares equal to them.
struct PKRMimeKeyLess {
    bool operator()(const std::u16string& a, const std::u16string& b) const;
};

class PKRMimeExtensionTable {
public:
    PKRMimeExtensionTable() = default;
    PKRMimeExtensionTable(const PKRMimeExtensionTable&) = delete;
    PKRMimeExtensionTable& operator=(const PKRMimeExtensionTable&) = delete;
    virtual ~PKRMimeExtensionTable();

    // Fills the table as its class does; the base only clears.
    virtual bool Reset();
    virtual bool Clear();
    // False for a null text or a type already present (the old pair stays); "." is put before an
    // extension without one.
    virtual bool Add(const char16_t* mimeType, const char16_t* extension);
    virtual bool Remove(const char16_t* mimeType);
    // Removes every entry of the extension, ignoring case. Always answers false.
    virtual bool RemoveByExtension(const char16_t* extension);

    // The table's own text, or null.
    const char16_t* FindExtension(const char16_t* mimeType) const;
    // True for an empty table, else when the type is found.
    bool Accepts(const char16_t* mimeType) const;
    size_t Count() const { return map_.size(); }

private:
    std::map<std::u16string, std::u16string, PKRMimeKeyLess> map_;
};

// The fifteen pairs of the picker's own downloads.
class PKRDefaultMimeTable : public PKRMimeExtensionTable {
public:
    PKRDefaultMimeTable();
    bool Reset() override;
};

// The MIME-type filter the client gave the contents manager, in its order.
class PKRMimeFilterTable : public PKRMimeExtensionTable {
public:
    PKRMimeFilterTable();
    // False without work when the table is not empty, or there is no manager or no filter stored
    // (an empty list is none).
    bool Reset() override;
};

// The process's default table.
const PKRDefaultMimeTable& PKRGetDefaultMimeTable();

// The third field (the content format) of a UPnP protocolInfo; missing fields repeat the last one.
bool PKRProtocolInfoMimeType(const char16_t* protocolInfo, std::u16string& mimeType);
// The default table's extension for a protocolInfo's MIME type, or null.
const char16_t* PKRExtensionForProtocolInfo(const char16_t* protocolInfo);

} // namespace Velmora
