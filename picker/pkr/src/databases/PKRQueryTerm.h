// A term of the integrated media database's query text: "( id op "value" )", or terms joined by
// " and " inside "( " and " )".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Velmora {

class PKRQueryTerm {
public:
    // (id, "=", integer): the integer in decimal between quotation marks, as a text value is.
    PKRQueryTerm(int32_t id, const char16_t* op, int32_t value);
    // (id, ">" or "contains", text); in the value a quotation mark is written \" and a backslash \\.
    PKRQueryTerm(int32_t id, const char16_t* op, const char16_t* value);
    // The terms' texts in order with " and " between each two.
    explicit PKRQueryTerm(std::initializer_list<const PKRQueryTerm*> terms);
    virtual ~PKRQueryTerm();

    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
};

} // namespace Velmora
