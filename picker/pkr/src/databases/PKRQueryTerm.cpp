// Query terms of the integrated media database.
#include "databases/PKRQueryTerm.h"

#include "sources/PKRText.h"

namespace Velmora {
namespace {

// The value as the database reads it between its quotation marks: a quotation mark as \" and a
// backslash as \\, so that no value can end the term early or add terms of its own.
std::u16string QuotedValue(const char16_t* value) {
    std::u16string quoted;
    for (char16_t c : PKRView(value)) {
        if (c == u'"' || c == u'\\') {
            quoted += u'\\';
        }
        quoted += c;
    }
    return quoted;
}

} // namespace

PKRQueryTerm::PKRQueryTerm(int32_t id, const char16_t* op, int32_t value)
    : text_(PKRFormat(u"( %d %s \"%d\" )", id, PKRView(op), value)) {}

PKRQueryTerm::PKRQueryTerm(int32_t id, const char16_t* op, const char16_t* value)
    : text_(PKRFormat(u"( %d %s \"%s\" )", id, PKRView(op), QuotedValue(value).c_str())) {}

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

PKRQueryTerm PKRQueryTerm::Greater(int32_t id, const char16_t* value) {
    return PKRQueryTerm(id, u">", value);
}

PKRQueryTerm PKRQueryTerm::Contains(int32_t id, const char16_t* value) {
    return PKRQueryTerm(id, u"contains", value);
}

PKRQueryTerm PKRQueryTerm::And(std::initializer_list<const PKRQueryTerm*> terms) {
    return PKRQueryTerm(terms);
}

} // namespace Velmora
