// Query conditions.
#include "NlCdbCondition.h"

#include <cstdlib>

namespace Velmora::NlCdb {
namespace {

// Nesting deeper than this is refused rather than followed.
constexpr int kDeepest = 64;

// Recursive-descent reader with one cursor over the caller's string, which it holds by reference,
// so the string must outlive the reader. Take and Word leave the cursor in place when they don't
// match, which lets Expression try one operator after another.
class Reader {
public:
    explicit Reader(const std::u16string& text) : text_(text) {}

    // Nested groups are flattened into `terms`, which works because "and" is the only join: ( ( 1
    // = "a" ) and ( 9 > "b" ) ) appends two terms. A term is appended only once its closing
    // bracket is read, so a failure leaves the complete terms before it.
    bool Expression(std::vector<ConditionTerm>& terms, int depth) {
        if (depth > kDeepest || !Take(u'(')) {
            return false;
        }
        Blanks();
        if (Peek() == u'(') {
            // Terms joined by "and".
            for (;;) {
                if (!Expression(terms, depth + 1)) {
                    return false;
                }
                Blanks();
                if (Take(u')')) {
                    return true;
                }
                if (!Word(u"and")) {
                    return false;
                }
                Blanks();
            }
        }
        ConditionTerm term;
        if (!Number(term.attribute)) {
            return false;
        }
        Blanks();
        if (Take(u'=')) {
            term.op = ConditionTerm::Op::Equals;
        } else if (Take(u'>')) {
            term.op = ConditionTerm::Op::Greater;
        } else if (Word(u"contains")) {
            term.op = ConditionTerm::Op::Contains;
        } else {
            return false;
        }
        Blanks();
        if (!Quoted(term.value)) {
            return false;
        }
        Blanks();
        if (!Take(u')')) {
            return false;
        }
        terms.push_back(std::move(term));
        return true;
    }
    bool AtEnd() {
        Blanks();
        return at_ == text_.size();
    }

private:
    // Gives zero at the end of the text, so Take, Blanks and Number stop there without a bounds
    // check.
    char16_t Peek() const { return at_ < text_.size() ? text_[at_] : u'\0'; }
    bool Take(char16_t c) {
        if (Peek() != c) {
            return false;
        }
        ++at_;
        return true;
    }
    void Blanks() {
        while (Peek() == u' ' || Peek() == u'\t') {
            ++at_;
        }
    }
    bool Word(const std::u16string& word) {
        // compare throws for a start beyond the end; at_ never gets there, as it moves only over
        // units that were read.
        if (text_.compare(at_, word.size(), word) != 0) {
            return false;
        }
        at_ += word.size();
        return true;
    }
    bool Number(int32_t& value) {
        const size_t start = at_;
        Take(u'-');
        std::string digits = at_ > start ? "-" : "";
        // Eleven characters hold "-2147483648" and can't overflow the long long below. A longer
        // number leaves digits behind, on which the operator match fails.
        while (Peek() >= u'0' && Peek() <= u'9' && digits.size() < 11) {
            digits += static_cast<char>(Peek());
            ++at_;
        }
        if (digits.empty() || digits == "-") {
            return false;
        }
        const long long read = std::strtoll(digits.c_str(), nullptr, 10);
        if (read < INT32_MIN || read > INT32_MAX) {
            return false;
        }
        value = static_cast<int32_t>(read);
        return true;
    }
    bool Quoted(std::u16string& value) {
        if (!Take(u'"')) {
            return false;
        }
        for (;;) {
            const char16_t c = Peek();
            // A zero unit inside the value is ordinary text, so the end is told by position, not
            // by what Peek gave.
            if (at_ >= text_.size()) {
                return false;
            }
            ++at_;
            if (c == u'"') {
                return true;
            }
            // Before any other character a backslash stands for itself and is kept.
            if (c == u'\\' && (Peek() == u'"' || Peek() == u'\\')) {
                value += Peek();
                ++at_;
            } else {
                value += c;
            }
        }
    }

    const std::u16string& text_;
    size_t at_ = 0;
};

} // namespace

bool ParseCondition(const std::u16string& text, std::vector<ConditionTerm>& terms) {
    Reader reader(text);
    return reader.Expression(terms, 0) && reader.AtEnd();
}

} // namespace Velmora::NlCdb
