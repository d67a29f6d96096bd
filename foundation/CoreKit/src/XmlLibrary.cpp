// The one-time set-up of libxml2 and its name rules, for the XML reader and writer.
#include "XmlLibrary.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <mutex>

namespace Velmora {

void InitializeXmlLibrary() {
    // xmlInitParser is not safe against a first call from two threads at once.
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

bool IsXmlName(const std::string& name) {
    InitializeXmlLibrary();
    return !name.empty() && xmlValidateName(reinterpret_cast<const xmlChar*>(name.c_str()), 0) == 0;
}

} // namespace Velmora
