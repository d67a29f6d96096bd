// The query condition reader over any text (UTF-16 units of the input): it ends, and a condition it
// reads gives the same terms when written again as a term text would be.
#include "NlCdbCondition.h"

#include <cstdlib>
#include <cstring>
#include <string>

using namespace Velmora::NlCdb;

namespace {

std::u16string Written(const std::vector<ConditionTerm>& terms) {
    std::u16string text = u"( ";
    for (size_t i = 0; i < terms.size(); ++i) {
        const ConditionTerm& term = terms[i];
        std::u16string value;
        for (char16_t c : term.value) {
            if (c == u'"' || c == u'\\') {
                value += u'\\';
            }
            value += c;
        }
        const std::string number = std::to_string(term.attribute);
        text += (i > 0 ? u" and ( " : u"( ") + std::u16string(number.begin(), number.end()) +
                (term.op == ConditionTerm::Op::Equals    ? u" = "
                 : term.op == ConditionTerm::Op::Greater ? u" > "
                                                         : u" contains ") +
                u"\"" + value + u"\" )";
    }
    return text + u" )";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    std::vector<ConditionTerm> terms;
    if (!ParseCondition(text, terms) || terms.empty()) {
        return 0;
    }
    std::vector<ConditionTerm> again;
    if (!ParseCondition(Written(terms), again) || again.size() != terms.size()) {
        std::abort();
    }
    for (size_t i = 0; i < terms.size(); ++i) {
        if (again[i].attribute != terms[i].attribute || again[i].op != terms[i].op ||
            again[i].value != terms[i].value) {
            std::abort();
        }
    }
    return 0;
}
