// A term of the integrated media database's query text: "( id op "value" )", or terms joined by
// " and " inside "( " and " )".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace Velmora {

class PKRQueryTerm {
public:
    // The empty term: no condition.
    PKRQueryTerm() = default;
    // (id, "=", integer).
    PKRQueryTerm(int32_t id, int32_t value) : PKRQueryTerm(id, u"=", value) {}
    // (id, "=", integer): the integer in decimal between quotation marks, as a text value is.
    PKRQueryTerm(int32_t id, const char16_t* op, int32_t value);
    // (id, ">" or "contains", text); in the value a quotation mark is written \" and a backslash \\.
    PKRQueryTerm(int32_t id, const char16_t* op, const char16_t* value);
    // The terms' texts in order with " and " between each two.
    explicit PKRQueryTerm(std::initializer_list<const PKRQueryTerm*> terms);
    virtual ~PKRQueryTerm();
    PKRQueryTerm(const PKRQueryTerm&) = default;
    PKRQueryTerm& operator=(const PKRQueryTerm&) = default;

    // (id, ">", text): later than the text value.
    static PKRQueryTerm Greater(int32_t id, const char16_t* value);
    // (id, "contains", text).
    static PKRQueryTerm Contains(int32_t id, const char16_t* value);
    // The conjunction of the terms up to the first null pointer: one term alone comes back enclosed
    // in "( " and " )".
    static PKRQueryTerm And(std::initializer_list<const PKRQueryTerm*> terms);

    bool IsEmpty() const { return text_.empty(); }
    const char16_t* GetText() const { return text_.c_str(); }
    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
};

} // namespace Velmora
