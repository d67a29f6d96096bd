// Server answers read with libxml2.
#include "Answer.h"

#include "os/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <climits>
#include <mutex>

namespace NetDevHub {
namespace {

constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

std::string Narrow(const xmlChar* text) {
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The text nodes below `first` joined. References to entities are not substituted (an answer has
// no business declaring any), so they add nothing.
std::string JoinedText(const xmlNode* first) {
    std::string text;
    for (const xmlNode* node = first; node != nullptr; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            text += Narrow(node->content);
        }
    }
    return text;
}

void Convert(const xmlNode* node, AnswerElement& element) {
    element.name = Narrow(node->name);
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        element.attributes.emplace_back(Narrow(attribute->name),
                                        Velmora::Os::Utf8ToUtf16(JoinedText(attribute->children)));
    }
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            element.children.emplace_back();
            Convert(child, element.children.back());
        }
    }
    element.text = Velmora::Os::Utf8ToUtf16(JoinedText(node->children));
}

} // namespace

const std::u16string* AnswerElement::Attribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes) {
        if (key == attributeName) {
            return &value;
        }
    }
    return nullptr;
}

std::u16string AnswerElement::AttributeText(std::string_view attributeName) const {
    const std::u16string* value = Attribute(attributeName);
    return value != nullptr ? *value : std::u16string();
}

bool AnswerElement::AttributeNumber(std::string_view attributeName, int64_t lowest, int64_t highest,
                                    int64_t& value) const {
    const std::u16string* found = Attribute(attributeName);
    if (found == nullptr) {
        return false;
    }
    const std::string narrow = Velmora::Os::Utf16ToUtf8(*found);
    int64_t number = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), number);
    if (error != std::errc() || end != narrow.data() + narrow.size() || narrow.empty() || number < lowest ||
        number > highest) {
        return false;
    }
    value = number;
    return true;
}

const AnswerElement* AnswerElement::Child(std::string_view childName) const {
    for (const AnswerElement& child : children) {
        if (child.name == childName) {
            return &child;
        }
    }
    return nullptr;
}

bool ParseAnswer(std::string_view bytes, AnswerElement& root) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    xmlDocPtr document =
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions);
    if (document == nullptr) {
        return false;
    }
    const xmlNode* top = xmlDocGetRootElement(document);
    bool read = false;
    if (top != nullptr) {
        AnswerElement element;
        Convert(top, element);
        root = std::move(element);
        read = true;
    }
    xmlFreeDoc(document);
    return read;
}

} // namespace NetDevHub
