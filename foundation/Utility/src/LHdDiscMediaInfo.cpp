// LHdDiscMediaInfo: a clip key and a file key of an HD data disc.
#include "LHdDiscMediaInfo.h"

#include <new>

namespace Velmora {

ILHdDiscMediaInfo::~ILHdDiscMediaInfo() = default;

ILHdDiscMediaInfo* ILHdDiscMediaInfo::Create() {
    return new (std::nothrow) LHdDiscMediaInfo();
}

LHdDiscMediaInfo::LHdDiscMediaInfo(const ILHdDiscMediaInfo& other)
    : m_clipKey(other.GetClipKey()), m_fileKey(other.GetFileKey()) {}

} // namespace Velmora
