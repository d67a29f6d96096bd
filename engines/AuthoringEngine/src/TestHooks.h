// TestHooks: the argument log and the injected faults behind AsEngineTest.
#pragma once

#include <initializer_list>

namespace Velmora::AsEngine {

// Keeps the numeric arguments of this call of `function` (read by AsEngineTest::GetLastArguments).
void KeepArguments(const char* function, std::initializer_list<double> values);
// True when an injected fault asks this call of `function` to throw.
bool TakeException(const char* function);

} // namespace Velmora::AsEngine
