// The query conditions of the integrated media database: terms "( ID OP "VALUE" )" (OP "=", ">" or
// "contains"; in the value "\"" is a quotation mark and "\\" a backslash), and terms joined by " and "
// inside "( " and " )", nested to any depth. Every term must hold.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::NlCdb {

struct ConditionTerm {
    enum class Op { Equals, Greater, Contains };
    int32_t attribute = 0;
    Op op = Op::Equals;
    std::u16string value;
};

// False (with `terms` holding what was read) for a text that is no condition.
bool ParseCondition(const std::u16string& text, std::vector<ConditionTerm>& terms);

} // namespace Velmora::NlCdb
