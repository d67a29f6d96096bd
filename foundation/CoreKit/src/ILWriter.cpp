// The key function of ILWriter, so that its type information lives in CoreKit alone.
#include "CoreKit/ILWriter.h"

namespace Velmora {

ILWriter::~ILWriter() = default;

} // namespace Velmora
