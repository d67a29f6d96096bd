// LGuid: a 16-byte identifier with its registry text form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
#pragma once

#include "Utility/UtilityExport.h"
#include "os/Win32Records.h"

#include <cstdint>

namespace Velmora {

class LString;

// A value class over one GUID; all zero is the null identifier. One thread at a time, or a copy.
class UTILITY_API LGuid {
public:
    // The all-zero identifier.
    static const GUID m_nullGuid;

    LGuid();
    LGuid(const GUID& guid);
    // Starts null, then SetGuid(text); throws as SetGuid does.
    explicit LGuid(const LString& text);
    LGuid(const LGuid& other) = default;
    LGuid& operator=(const LGuid& other) = default;
    virtual ~LGuid();

    void SetGuid(const GUID& guid) { m_guid = guid; }
    // Parses the registry form, hexadecimal digits in either case; an empty text is the null
    // identifier. Throws IllegalArgumentException ("LGuid::SetGuid") for any other text, leaving the
    // identifier unchanged.
    void SetGuid(const LString& text);
    const GUID& GetGuid() const { return m_guid; }
    // The registry form: braces, upper-case hexadecimal, 38 characters.
    LString GetGuidString() const;
    void ClearGuid() { m_guid = m_nullGuid; }
    // Byte-wise equality of the 16 bytes.
    bool operator==(const LGuid& other) const;
    bool IsNullGuid() const;

private:
    GUID m_guid;
};

} // namespace Velmora
