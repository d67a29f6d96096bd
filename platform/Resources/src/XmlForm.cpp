// The XML forms read with libxml2 (no network, no external entities, errors kept to ourselves).
#include "XmlForm.h"

#include "FormReport.h"

#include "os/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <mutex>
#include <set>

namespace Velmora::ResourcesDetail {

namespace {

// Turns the bytes of an XML file into a list of named resources and offers the byte writer for
// their templates. XmlForm parses the bytes and owns the document, Root() hands out the top
// XmlEntry, and Children() steps down from there. ReadFormResources ties these together and leaves
// the meaning of an entry to its `read` callback. An XmlEntry only borrows its node and file name,
// so it must not outlive the XmlForm it came from. Malformed input is reported and left out, and
// the remaining entries are still read.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void InitializeXml() {
    // xmlInitParser is not safe against a first call from two threads at once.
    static std::once_flag once;
    // A thread that comes second waits here until the first call is done, so no form is parsed
    // half way through the set-up.
    std::call_once(once, [] { xmlInitParser(); });
}

const char* Chars(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

} // namespace

// The view points into the document's own memory and ends with it; Report copies it for that
// reason.
std::string_view XmlEntry::Name() const {
    return Chars(m_node->name);
}

long XmlEntry::Line() const {
    return xmlGetLineNo(m_node);
}

// Only direct children are listed. The entries share this entry's node tree and file name, so the
// vector is cheap but bound to the life of the form.
std::vector<XmlEntry> XmlEntry::Children() const {
    std::vector<XmlEntry> children;
    for (const xmlNode* child = m_node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            children.emplace_back(child, m_file);
        }
    }
    return children;
}

void XmlEntry::Report(std::string_view what) const {
    ReportMalformed(m_file, Line(), std::string("<") + std::string(Name()) + ">: " + std::string(what));
}

// Stops at the first unknown name, so an element with two of them gives one report. An element
// without attributes passes.
bool XmlEntry::OnlyAttributes(std::initializer_list<const char*> known) const {
    for (const xmlAttr* attribute = m_node->properties; attribute != nullptr; attribute = attribute->next) {
        bool found = false;
        for (const char* name : known) {
            found = found || std::strcmp(Chars(attribute->name), name) == 0;
        }
        if (!found) {
            Report(std::string("unknown attribute \"") + Chars(attribute->name) + "\"");
            return false;
        }
    }
    return true;
}

std::optional<std::string> XmlEntry::Attribute(const char* name) const {
    xmlChar* value = xmlGetNoNsProp(m_node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) {
        return std::nullopt;
    }
    // libxml2 allocates the value for the caller, so it is copied first and then released with
    // xmlFree.
    std::string text(Chars(value));
    xmlFree(value);
    return text;
}

std::u16string XmlEntry::Text(const char* name, std::u16string_view fallback) const {
    const std::optional<std::string> value = Attribute(name);
    // An attribute that is present but empty gives empty text, not the fallback.
    return value.has_value() ? Os::Utf8ToUtf16(*value) : std::u16string(fallback);
}

bool XmlEntry::Number(const char* name, int64_t minimum, int64_t maximum, std::optional<int64_t> fallback,
                      int64_t& value) const {
    const std::optional<std::string> text = Attribute(name);
    if (!text.has_value()) {
        // The fallback is taken as it is, without the range check, so a caller can pass a value
        // outside the range to recognise an absent attribute.
        if (fallback.has_value()) {
            value = *fallback;
            return true;
        }
        Report(std::string("no attribute \"") + name + "\"");
        return false;
    }
    if (!ParseNumber(*text, minimum, maximum, value)) {
        Report(std::string("attribute ") + name + "=\"" + *text + "\" is not a number from " +
               std::to_string(minimum) + " to " + std::to_string(maximum));
        return false;
    }
    return true;
}

bool XmlEntry::Key(const char* name, ResourceKey& key) const {
    const std::optional<std::string> text = Attribute(name);
    // The absent case is tested first because *text must not be read without a value.
    if (!text.has_value() || !KeyFromText(Os::Utf8ToUtf16(*text), key)) {
        Report(std::string("attribute ") + name + " is not a resource id or name");
        return false;
    }
    return true;
}

XmlForm::XmlForm(std::string_view bytes, std::u16string_view file, const char* rootName) : m_file(file) {
    InitializeXml();
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        ReportMalformed(m_file, 0, "the file is too large");
        return;
    }
    xmlParserCtxtPtr context = xmlNewParserCtxt();
    if (context == nullptr) {
        return;
    }
    // The encoding given here takes precedence over one declared in the file, so the bytes are
    // read as UTF-8 in either case.
    m_document = xmlCtxtReadMemory(context, bytes.data(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                                   kParseOptions);
    if (m_document == nullptr) {
        // The error belongs to the context and must be read before the context is freed. The
        // document does not, and lives on after it.
        const xmlError* error = xmlCtxtGetLastError(context);
        ReportMalformed(m_file, error != nullptr ? error->line : 0,
                        "not well-formed XML; the file is left out");
    }
    xmlFreeParserCtxt(context);
    if (m_document == nullptr) {
        return;
    }
    const xmlNode* root = xmlDocGetRootElement(m_document);
    if (root == nullptr || std::strcmp(Chars(root->name), rootName) != 0) {
        ReportMalformed(m_file, root != nullptr ? xmlGetLineNo(root) : 0,
                        std::string("the root element is not <") + rootName + ">; the file is left out");
        xmlFreeDoc(m_document);
        // Cleared so that Root() answers nothing and the destructor does not free the document a
        // second time.
        m_document = nullptr;
    }
}

XmlForm::~XmlForm() {
    if (m_document != nullptr) {
        xmlFreeDoc(m_document);
    }
}

std::optional<XmlEntry> XmlForm::Root() const {
    if (m_document == nullptr) {
        return std::nullopt;
    }
    return XmlEntry(xmlDocGetRootElement(m_document), m_file);
}

std::vector<FormResource> ReadFormResources(std::string_view bytes, std::u16string_view file,
                                            const char* root, const char* element,
                                            const std::function<bool(const XmlEntry&, FormResource&)>& read) {
    std::vector<FormResource> resources;
    const XmlForm form(bytes, file, root);
    const std::optional<XmlEntry> top = form.Root();
    if (!top.has_value()) {
        return resources;
    }
    std::set<ResourceKey> seen;
    for (const XmlEntry& entry : top->Children()) {
        // A new resource for each entry, so what a failed `read` left behind does not reach the
        // next one.
        FormResource resource;
        if (entry.Name() != element) {
            entry.Report("unknown element; it is left out");
        } else if (read(entry, resource)) {
            // A name counts as seen only once its entry was read well: if the first of two entries
            // with id 5 is malformed, the second is still kept. The set takes its copy of the name
            // before the resource is moved away.
            if (seen.insert(resource.name).second) {
                resources.push_back(std::move(resource));
            } else {
                entry.Report("a second resource of this id; it is left out");
            }
        }
    }
    return resources;
}

// Low byte first: 0x1234 is written as 34 12.
void TemplateBytes::Word(uint16_t value) {
    m_bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Low word first, so 0x12345678 becomes 78 56 34 12.
void TemplateBytes::Dword(uint32_t value) {
    Word(static_cast<uint16_t>(value & 0xFFFF));
    Word(static_cast<uint16_t>(value >> 16));
}

// Empty text still writes its terminator, two bytes in all.
void TemplateBytes::Text(std::u16string_view text) {
    for (const char16_t unit : text) {
        Word(unit);
    }
    Word(0);
}

// Counts from the start of these bytes: at size 5 three zeros are added, at size 8 none.
void TemplateBytes::Align() {
    while (m_bytes.size() % 4 != 0) {
        m_bytes.push_back(0);
    }
}

// Lets a word whose value is known only later be written first as a placeholder. Both bytes must
// already exist, since neither index is checked.
void TemplateBytes::PatchWord(size_t offset, uint16_t value) {
    m_bytes[offset] = static_cast<uint8_t>(value & 0xFF);
    m_bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

} // namespace Velmora::ResourcesDetail
