// Scene files read with libxml2 (no network, no external entities, errors kept to ourselves) into
// nodes that keep their file and line, and the objects that read those nodes.
#include "Items/XMLLoad.h"

#include "os/DebugOutput.h"
#include "os/FileBytes.h"
#include "os/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace Velmora {

namespace {

// XML_PARSE_NOENT is left out on purpose of these flags' effect: references to entities declared
// in a file stay nodes of their own kind, which ConvertNode passes over. Built-in ones such as
// &amp; still become text.
constexpr int kSceneParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
// A scene file larger than this is not read.
constexpr size_t kSceneFileLimit = 16u << 20;

// The parser's global state has to be set up before threads use it; call_once makes a second
// thread wait until the first has finished.
void InitializeSceneXml() {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

CString FromXmlText(const xmlChar* text) {
    return CString(
        Os::Utf8ToUtf16(reinterpret_cast<const char*>(text ? text : reinterpret_cast<const xmlChar*>(""))));
}

CString TrimmedText(std::u16string text) {
    CString value(text);
    value.Trim();
    return value;
}

// Copies an element and everything below it, children in document order. The recursion goes as
// deep as the file nests, which libxml2 limits because XML_PARSE_HUGE is not set.
std::unique_ptr<CNodeData> ConvertNode(const xmlNode* node, const CString& file) {
    auto data = std::make_unique<CNodeData>(FromXmlText(node->name), file, xmlGetLineNo(node));
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        // libxml2 allocates this string, so it is freed once copied. It can be null for an empty
        // attribute, which FromXmlText turns into an empty text.
        xmlChar* value = xmlNodeListGetString(node->doc, attribute->children, 1);
        data->AddAttribute(FromXmlText(attribute->name), FromXmlText(value));
        xmlFree(value);
    }
    std::u16string text;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            data->AddChild(ConvertNode(child, file));
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            // The pieces between child elements are joined, and only the ends are trimmed later:
            // <a> x<b/>y </a> has the text "xy".
            text += FromXmlText(child->content).Str();
        }
    }
    data->SetText(TrimmedText(std::move(text)));
    return data;
}

// The integers of `text` separated by commas; false for anything else.
bool ParseIntegerList(const CString& text, std::vector<int>& values) {
    // "1, 2,3 ,4" gives four numbers. Spaces may stand round a number but not between its sign and
    // digits. On false the vector may already hold the numbers read so far, so callers must not
    // use it.
    values.clear();
    const std::u16string& units = text.Str();
    size_t at = 0;
    while (true) {
        while (at < units.size() && units[at] == u' ') {
            ++at;
        }
        bool negative = false;
        if (at < units.size() && (units[at] == u'-' || units[at] == u'+')) {
            negative = units[at] == u'-';
            ++at;
        }
        const size_t digits = at;
        long long value = 0;
        while (at < units.size() && units[at] >= u'0' && units[at] <= u'9') {
            value = value * 10 + (units[at] - u'0');
            // Tested after each digit, so a long row of digits cannot overflow `value`. The
            // smallest number accepted is -2147483647, since the sign is applied afterwards.
            if (value > 0x7FFFFFFF) {
                return false;
            }
            ++at;
        }
        // No digit where a number is due: this refuses an empty text, a lone sign, "1,x" and the
        // end after a trailing comma.
        if (at == digits) {
            return false;
        }
        values.push_back(static_cast<int>(negative ? -value : value));
        while (at < units.size() && units[at] == u' ') {
            ++at;
        }
        if (at == units.size()) {
            return true;
        }
        if (units[at] != u',') {
            return false;
        }
        ++at;
    }
}

} // namespace

// A line of 0 means the place is unknown and is left out. With a line, the text starts like "Ux:
// scene.xml:2: ".
void ReportSceneProblem(const CString& file, long line, const CString& what) {
    std::u16string text = u"Ux: " + file.Str();
    if (line > 0) {
        text += u":" + Os::Utf8ToUtf16(std::to_string(line));
    }
    text += u": " + what.Str() + u"\n";
    Os::WriteDebugOutput(text);
}

std::unique_ptr<CNodeData> CNodeData::LoadFile(LPCTSTR path) {
    std::u16string native = path ? path : u"";
    // Paths in scene data may use backslashes; the file is opened with forward slashes, while
    // messages and nodes keep the path as the caller wrote it.
    std::replace(native.begin(), native.end(), u'\\', u'/');
    std::vector<uint8_t> bytes;
    if (native.empty() || !Os::ReadWholeFile(native, kSceneFileLimit, bytes)) {
        ReportSceneProblem(CString(path ? path : u""), 0, u"the scene file cannot be read");
        return nullptr;
    }
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

// Returns null after reporting the problem, so a caller need not report it again. `file` serves as
// a name in messages and nodes and is not opened.
std::unique_ptr<CNodeData> CNodeData::Parse(std::string_view bytes, LPCTSTR file) {
    InitializeSceneXml();
    const CString name(file ? file : u"");
    xmlDoc* document =
        xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "scene.xml", nullptr, kSceneParseOptions);
    if (document == nullptr) {
        // XML_PARSE_NOERROR stops libxml2 from printing, but the last error is still recorded and
        // gives the line.
        const xmlError* error = xmlGetLastError();
        ReportSceneProblem(name, error ? error->line : 0, u"not well-formed XML");
        return nullptr;
    }
    std::unique_ptr<CNodeData> root;
    if (const xmlNode* element = xmlDocGetRootElement(document)) {
        root = ConvertNode(element, name);
    } else {
        ReportSceneProblem(name, 0, u"no root element");
    }
    // The nodes hold copies of all names, values and texts, so nothing points into the document
    // once it is freed.
    xmlFreeDoc(document);
    return root;
}

// The parent owns the child and the child points back without owning. The returned pointer stays
// good as more children are added, because the vector moves the owning pointers and not the nodes.
// `child` must not be null.
CNodeData* CNodeData::AddChild(std::unique_ptr<CNodeData> child) {
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return m_children.back().get();
}

BOOL CNodeData::HasAttribute(LPCTSTR name) const {
    CString value;
    return GetAttributeString(name, value);
}

// Empties `value` when the attribute is absent. The result is what tells an absent attribute from
// one that is present but empty.
BOOL CNodeData::GetAttributeString(LPCTSTR name, CString& value) const {
    for (const auto& [key, text] : m_attributes) {
        if (key == name) {
            value = text;
            return TRUE;
        }
    }
    value.Empty();
    return FALSE;
}

CString CNodeData::GetAttributeString(LPCTSTR name) const {
    CString value;
    GetAttributeString(name, value);
    return value;
}

// An absent attribute returns FALSE silently, since it may be optional; a malformed one or a wrong
// count is reported as well. `values` is written only on success and must have room for `count`
// integers.
BOOL CNodeData::GetNumbers(LPCTSTR name, int* values, int count) const {
    CString text;
    if (!GetAttributeString(name, text)) {
        return FALSE;
    }
    std::vector<int> numbers;
    if (!ParseIntegerList(text, numbers) || static_cast<int>(numbers.size()) != count) {
        Report(CString(u"attribute \"") + name + u"\" wants " +
               CString(Os::Utf8ToUtf16(std::to_string(count))) + u" integer(s), not \"" + text + u"\"");
        return FALSE;
    }
    std::copy(numbers.begin(), numbers.end(), values);
    return TRUE;
}

BOOL CNodeData::GetNumber(LPCTSTR name, int& first) const {
    return GetNumbers(name, &first, 1);
}

BOOL CNodeData::GetNumber(LPCTSTR name, int& first, int& second) const {
    // Reading into a local array first leaves the caller's variables untouched on failure, so they
    // can be preset with defaults.
    int values[2];
    if (!GetNumbers(name, values, 2)) {
        return FALSE;
    }
    first = values[0];
    second = values[1];
    return TRUE;
}

BOOL CNodeData::GetNumber(LPCTSTR name, int& first, int& second, int& third) const {
    int values[3];
    if (!GetNumbers(name, values, 3)) {
        return FALSE;
    }
    first = values[0];
    second = values[1];
    third = values[2];
    return TRUE;
}

void CNodeData::Report(const CString& what) const {
    ReportSceneProblem(m_file, m_line, CString(u"<") + m_name + u">: " + what);
}

CXMLLoad::~CXMLLoad() = default;

// The table has no length: an entry with a null or empty name ends it, and entries after that are
// not read.
void CXMLLoad::AddFormat(const XMLFORMAT* formats) {
    for (; formats != nullptr && formats->name != nullptr && formats->name[0] != 0; ++formats) {
        AddFormat(*formats);
    }
}

// A name already known has its format replaced in place, so a later call can override an earlier
// handler.
void CXMLLoad::AddFormat(XMLFORMAT format) {
    for (XMLFORMAT& known : m_formats) {
        if (CString(known.name) == format.name) {
            known = std::move(format);
            return;
        }
    }
    m_formats.push_back(std::move(format));
}

void CXMLLoad::AddAttributes(std::initializer_list<LPCTSTR> names) {
    for (LPCTSTR name : names) {
        m_attributes.emplace_back(name);
    }
}

// The pointer leads into m_formats and goes bad when a new format is added, so a handler must not
// add formats to the loader that is running it.
const XMLFORMAT* CXMLLoad::FindFormat(const CString& name) const {
    for (const XMLFORMAT& format : m_formats) {
        if (name == format.name) {
            return &format;
        }
    }
    return nullptr;
}

// The order is fixed: the node's own attributes, then its children in document order, then
// OnXMLLoadEnd. Unknown attributes and elements are reported and skipped without stopping the
// load; FALSE comes back for a null node alone.
BOOL CXMLLoad::XMLLoad(CNodeData* node) {
    if (node == nullptr) {
        return FALSE;
    }
    for (const auto& [name, value] : node->GetAttributes()) {
        if (std::find(m_attributes.begin(), m_attributes.end(), name) == m_attributes.end()) {
            node->Report(CString(u"unknown attribute \"") + name + u"\" skipped");
        }
    }
    OnXMLAttributes(*node);
    for (const std::unique_ptr<CNodeData>& child : node->GetChildren()) {
        const XMLFORMAT* format = FindFormat(child->GetName());
        if (format == nullptr) {
            child->Report(u"unknown element skipped");
            continue;
        }
        // A format that lists no attributes leaves them to the object its handler builds.
        for (const auto& attribute : format->attributes.empty() ? std::vector<std::pair<CString, CString>>()
                                                                : child->GetAttributes()) {
            const CString& name = attribute.first;
            const bool known = std::any_of(format->attributes.begin(), format->attributes.end(),
                                           [&name](LPCTSTR listed) { return name == listed; });
            if (!known) {
                child->Report(CString(u"unknown attribute \"") + name + u"\" skipped");
            }
        }
        if (format->kind == XMLNODE_VALUE) {
            // Inner elements are reported but remain in the node, and the handler still runs for
            // the value itself.
            for (const std::unique_ptr<CNodeData>& inner : child->GetChildren()) {
                inner->Report(u"element inside a value skipped");
            }
        }
        // A format may come without a handler; its element then counts as known and has its
        // attributes checked, and nothing more happens.
        if (format->handler) {
            format->handler(*child);
        }
    }
    OnXMLLoadEnd();
    return TRUE;
}

// Empty here, so that a plain CXMLLoad works from its formats alone, and a derived class overrides
// just the step it needs.
void CXMLLoad::OnXMLAttributes(CNodeData&) {}

void CXMLLoad::OnXMLLoadEnd() {}

} // namespace Velmora
