// CallGate: the engine's side of the installed call gate.
#pragma once

#include "AuthoringEngine/AsCallGate.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Velmora::AsEngine {

// True when the installed gate ends this call of `function` at once with `code` (it may also throw).
bool PassGate(const char* function, AS_Error& code);
// Tells the installed gate the numeric arguments of this call of `function`.
void ReportArguments(const char* function, std::initializer_list<double> values);
// The kind the installed gate asks output strings in; 0 without a gate.
int32_t GateOutputKind();
// Tells the installed gate the folder a preview's disc is built in.
void ReportPreviewFolder(const std::u16string& folder);

} // namespace Velmora::AsEngine
