// The key function of ILReader, so that its type information lives in CoreKit alone.
#include "CoreKit/ILReader.h"

namespace Velmora {

ILReader::~ILReader() = default;

} // namespace Velmora
