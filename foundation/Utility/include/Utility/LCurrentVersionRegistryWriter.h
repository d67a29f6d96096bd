// LCurrentVersionRegistryWriter: user-first reads and current-user writes below the current version.
#pragma once

#include "Utility/UtilityExport.h"

#include <memory>

namespace Velmora {

class LRegistry;
class LString;
class LStringArray;

// The key is LCurrentVersionRegistryReader::GetKeyNameUnderCurrentVersion(subPath), decided once at
// construction. Not copied: it owns its accessor. One object per thread.
class UTILITY_API LCurrentVersionRegistryWriter {
public:
    // Throws IllegalStateException ("LCurrentVersionRegistryWriter::LCurrentVersionRegistryWriter") when
    // the current version is unknown, and as LRegistry does when the key cannot be opened.
    explicit LCurrentVersionRegistryWriter(const LString& subPath);
    LCurrentVersionRegistryWriter(const LCurrentVersionRegistryWriter&) = delete;
    LCurrentVersionRegistryWriter& operator=(const LCurrentVersionRegistryWriter&) = delete;
    virtual ~LCurrentVersionRegistryWriter();

    virtual bool Load(const LString& name, unsigned long& value);
    virtual bool Load(const LString& name, LString& value);
    virtual bool Save(const LString& name, unsigned long value);
    virtual bool Save(const LString& name, const LString& value);
    void EnumKeyNames(LStringArray& names) const;

private:
    std::unique_ptr<LRegistry> m_pRegistry;
};

} // namespace Velmora
