// What the XML reader and writer share of libxml2: its one-time set-up and its name rules.
#pragma once

#include <string>

namespace Velmora {

// Sets libxml2 up once for the process; safe to call from any thread, any number of times.
void InitializeXmlLibrary();

// Whether `name` (UTF-8) is an XML name that an element or attribute may carry.
bool IsXmlName(const std::string& name);

} // namespace Velmora
