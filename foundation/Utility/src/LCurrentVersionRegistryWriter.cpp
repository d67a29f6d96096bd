// LCurrentVersionRegistryWriter: user-first access below the current product version.
#include "Utility/LCurrentVersionRegistryWriter.h"

#include "Utility/LCurrentVersionRegistryReader.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LRegistry.h"

namespace Velmora {

// The key is worked out once, here, so an object keeps the version it was built with, whereas the
// reader looks it up on every load. It is passed on without the "Software\" prefix that the reader
// adds.
LCurrentVersionRegistryWriter::LCurrentVersionRegistryWriter(const LString& subPath) {
    LString key = LCurrentVersionRegistryReader::GetKeyNameUnderCurrentVersion(subPath);
    if (key.IsEmpty()) {
        // Throwing here means that no object exists without a registry, which is why the methods
        // below use m_pRegistry without testing it.
        throw IllegalStateException("LCurrentVersionRegistryWriter::LCurrentVersionRegistryWriter");
    }
    m_pRegistry = std::make_unique<LRegistry>(key);
}

LCurrentVersionRegistryWriter::~LCurrentVersionRegistryWriter() = default;

bool LCurrentVersionRegistryWriter::Load(const LString& name, unsigned long& value) {
    return m_pRegistry->Load(name, value);
}

bool LCurrentVersionRegistryWriter::Load(const LString& name, LString& value) {
    return m_pRegistry->Load(name, value);
}

bool LCurrentVersionRegistryWriter::Save(const LString& name, unsigned long value) {
    return m_pRegistry->Save(name, value);
}

bool LCurrentVersionRegistryWriter::Save(const LString& name, const LString& value) {
    return m_pRegistry->Save(name, value);
}

// Unlike the reader, this needs no check for an empty key, since the constructor has already
// refused one.
void LCurrentVersionRegistryWriter::EnumKeyNames(LStringArray& names) const {
    m_pRegistry->EnumKeyNames(names);
}

} // namespace Velmora
