// LHdDiscMediaKey: a medium key of HD data discs.
#include "LHdDiscMediaKey.h"

#include <new>

namespace Velmora {

ILHdDiscMediaKey::~ILHdDiscMediaKey() = default;

ILHdDiscMediaKey* ILHdDiscMediaKey::Create() {
    // Null when the allocation fails.
    return new (std::nothrow) LHdDiscMediaKey();
}

LHdDiscMediaKey::LHdDiscMediaKey(const ILHdDiscMediaKey& other)
    : m_name(other.GetName()), m_span(other.GetTimeSpan()), m_id(other.GetId()) {}

// Reads through the interface's getters, so the source may be any implementation. The key setters
// of LHdDiscMediaInfo depend on this overload.
LHdDiscMediaKey& LHdDiscMediaKey::operator=(const ILHdDiscMediaKey& other) {
    m_name = other.GetName();
    m_span = other.GetTimeSpan();
    m_id = other.GetId();
    return *this;
}

} // namespace Velmora
