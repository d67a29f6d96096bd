// Query terms of the integrated media database.
#include "databases/PKRQueryTerm.h"

#include "sources/PKRText.h"

namespace Velmora {

PKRQueryTerm::PKRQueryTerm(int32_t id, const char16_t* op, int32_t value)
    : text_(PKRFormat(u"( %d %s \"%d\" )", id, PKRView(op), value)) {}

PKRQueryTerm::PKRQueryTerm(int32_t id, const char16_t* op, const char16_t* value)
    : text_(PKRFormat(u"( %d %s \"%s\" )", id, PKRView(op), PKRView(value))) {}

PKRQueryTerm::PKRQueryTerm(std::initializer_list<const PKRQueryTerm*> terms) : text_(u"( ") {
    bool first = true;
    for (const PKRQueryTerm* term : terms) {
        if (!term) {
            break;
        }
        if (!first) {
            text_ += u" and ";
        }
        text_ += term->Text();
        first = false;
    }
    text_ += u" )";
}

PKRQueryTerm::~PKRQueryTerm() = default;

} // namespace Velmora
