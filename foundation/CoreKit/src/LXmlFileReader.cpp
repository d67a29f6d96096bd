// LXmlFileReader and its implementation MsXmlFileReader, over a libxml2 document.
#include "CoreKit/LXmlFileReader.h"

#include "CoreKit/Exceptions.h"
#include "FileBytes.h"
#include "XmlLibrary.h"
#include "os/Path.h"
#include "os/Text.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstdint>
#include <deque>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Velmora {

namespace {

// Parses an XML file into a libxml2 tree and walks it with a cursor. Open builds the tree and puts
// the cursor on the document. A start-element call collects matching elements, saves the old
// position on a stack and moves to the first match; the move calls go through that list, and the
// end-element call returns to the saved position. Positions hold bare pointers into the tree, so
// they are dropped whenever it is replaced or freed. LXmlFileReader forwards to MsXmlFileReader,
// which holds this state.
struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

using ElementList = std::shared_ptr<const std::vector<xmlNode*>>;

// While list is set, node is the element at index in it, so the two must change together. The list
// is shared, so copying a position to the stack does not copy the elements.
struct Position {
    xmlNode* node = nullptr; // the document (cast to a node) or an element
    ElementList list;        // the list of the last start-element call, or none
    int32_t index = 0;
};

// No network, no entity substitution, no DTD loading or DTD attribute defaults, no XInclude, and no
// messages on the process's standard error.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The view points into libxml2's own memory and lasts no longer than the node does. Null becomes
// an empty view.
std::string_view Chars(const xmlChar* text) {
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// The name as written in the file: prefix, colon and local name.
std::string QualifiedName(const xmlNode* node) {
    std::string name;
    if (node->ns && node->ns->prefix) {
        name.append(Chars(node->ns->prefix)).push_back(':');
    }
    name.append(Chars(node->name));
    return name;
}

// QualifiedName(node) == tag, without making the name.
bool HasQualifiedName(const xmlNode* node, std::string_view tag) {
    const std::string_view name = Chars(node->name);
    if (node->ns && node->ns->prefix) {
        const std::string_view prefix = Chars(node->ns->prefix);
        // The length is compared first, so the index of the colon is in range. For prefix "x" and
        // name "item" the tag must have 1 + 1 + 4 = 6 characters.
        return tag.size() == prefix.size() + 1 + name.size() && tag.substr(0, prefix.size()) == prefix &&
               tag[prefix.size()] == ':' && tag.substr(prefix.size() + 1) == name;
    }
    return tag == name;
}

// "*" stands for any element, but text and comments still don't match. A tag without a prefix does
// not match an element that has one.
bool IsElementNamed(const xmlNode* node, const std::string& tag) {
    return node->type == XML_ELEMENT_NODE && (tag == "*" || HasQualifiedName(node, tag));
}

// The elements named `tag` among all descendants of `root`, in document order. Walks without
// recursion; entity references are not entered (their content stays unexpanded).
std::vector<xmlNode*> FindDescendants(xmlNode* root, const std::string& tag) {
    std::vector<xmlNode*> found;
    // The root may be a document cast to a node: libxml2 gives both structures the same leading
    // fields, children among them. The root itself is never a result.
    xmlNode* node = root->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            if (IsElementNamed(node, tag)) {
                found.push_back(node);
            }
            // Going down before going sideways is what gives document order.
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        // At the last sibling, climb until some ancestor has a next one. With a holding b, and c
        // after a, the walk leaves b, climbs to a and goes on to c. Reaching the root ends the
        // walk before its own siblings are visited.
        while (node && !node->next) {
            node = node->parent == root ? nullptr : node->parent;
        }
        if (node) {
            node = node->next;
        }
    }
    return found;
}

// Looks one level down, so an element of the same name nested deeper is not found.
std::vector<xmlNode*> FindChildren(xmlNode* parent, const std::string& tag) {
    std::vector<xmlNode*> found;
    for (xmlNode* child = parent->children; child; child = child->next) {
        if (IsElementNamed(child, tag)) {
            found.push_back(child);
        }
    }
    return found;
}

// An attribute's value as written: text as it is, entity references as "&name;".
std::string AttributeText(const xmlAttr* attribute) {
    std::string text;
    // libxml2 stores the value as a list of nodes: "a&unit;b" is the text "a", a reference named
    // "unit" and the text "b".
    for (const xmlNode* part = attribute->children; part; part = part->next) {
        if (part->type == XML_ENTITY_REF_NODE) {
            text.append("&").append(Chars(part->name)).append(";");
        } else {
            text.append(Chars(part->content));
        }
    }
    return text;
}

// Looks for attribute `name` of `element`, namespace declarations ("xmlns", "xmlns:p") included.
bool FindAttribute(const xmlNode* element, const std::string& name, std::string& value) {
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        std::string qualified;
        if (attribute->ns && attribute->ns->prefix) {
            qualified.append(Chars(attribute->ns->prefix)).push_back(':');
        }
        qualified.append(Chars(attribute->name));
        if (qualified == name) {
            value = AttributeText(attribute);
            return true;
        }
    }
    // libxml2 keeps namespace declarations apart from the attributes, so they need a search of
    // their own. A declaration without a prefix is the default one, plain "xmlns".
    for (const xmlNs* ns = element->nsDef; ns; ns = ns->next) {
        const std::string declared = ns->prefix ? "xmlns:" + std::string(Chars(ns->prefix)) : "xmlns";
        if (declared == name) {
            value = std::string(Chars(ns->href));
            return true;
        }
    }
    // `value` is left as it was; MoveToElementContains depends on this.
    return false;
}

std::string ToUtf8(const LString& text) {
    return Os::Utf16ToUtf8(text.Text());
}

} // namespace

// The implementation behind LXmlFileReader: the document and the cursor.
class MsXmlFileReader {
public:
    // Checking and parsing come before any member changes, so a failed Open throws and leaves the
    // former document and cursor usable.
    void Open(const LString& path) {
        const std::string nativePath = Os::ToNativePath(path.Text());
        checkReadable(nativePath);
        Document document = loadXml(nativePath);
        // This frees the former tree. The saved and current positions still point into it until
        // the next two lines replace them.
        document_ = std::move(document);
        saved_.clear();
        current_ = Position{reinterpret_cast<xmlNode*>(document_.get()), nullptr, 0};
        path_ = path.Text();
    }

    // Parses the last successfully opened path again. Close keeps path_, so this also works after
    // it.
    void Open() { Open(LString(path_)); }

    // A second call finds everything empty and changes nothing.
    void Close() {
        saved_.clear();
        current_ = Position{};
        document_.reset();
    }

    bool ReadStartElement(const LString& tag, bool onlyChildren) {
        requireOpen("MsXmlFileReader::ReadStartElement");
        // With the cursor on the document, the child search gives false; the root element is
        // reached through the descendant search.
        if (onlyChildren && current_.node->type != XML_ELEMENT_NODE) {
            return false;
        }
        const std::string name = ToUtf8(tag);
        auto list = std::make_shared<std::vector<xmlNode*>>(
            onlyChildren ? FindChildren(current_.node, name) : FindDescendants(current_.node, name));
        // The index is a 32-bit signed number, so a longer list could not be stepped through. The
        // cursor has not moved yet when this returns false.
        if (list->empty() || list->size() > INT32_MAX) {
            return false;
        }
        saved_.push_back(current_);
        // Braced initialisers are evaluated left to right, so front() is read before the list is
        // moved away.
        current_ = Position{list->front(), std::move(list), 0};
        return true;
    }

    // Undoes the latest successful start-element call along with all moves made since: after a
    // start and two steps forward, one end returns to where the start was made. False means no
    // start is left to undo.
    bool ReadEndElement() {
        if (saved_.empty()) {
            return false;
        }
        current_ = std::move(saved_.back());
        saved_.pop_back();
        return true;
    }

    // On false, `value` is left unchanged; on the document there are no attributes to read.
    bool ReadAttributeString(const LString& name, LString& value) {
        requireOpen("MsXmlFileReader::ReadAttributeString");
        if (current_.node->type != XML_ELEMENT_NODE) {
            return false;
        }
        std::string text;
        if (!FindAttribute(current_.node, ToUtf8(name), text)) {
            return false;
        }
        value = LString(Os::Utf8ToUtf16(text));
        return true;
    }

    bool MoveBy(int32_t step) {
        // No list means no start-element call is in effect. Close clears the list too, so moving
        // on a closed reader returns false where other calls throw.
        if (!current_.list) {
            return false;
        }
        // The sum is made in 64 bits so that it can't overflow. In a list of 3, index 2 with step
        // 1 gives 3 and is refused, leaving the cursor in place.
        const int64_t next = static_cast<int64_t>(current_.index) + step;
        if (next < 0 || next >= static_cast<int64_t>(current_.list->size())) {
            return false;
        }
        xmlNode* node = (*current_.list)[static_cast<size_t>(next)];
        if (node->type != XML_ELEMENT_NODE) {
            return false;
        }
        current_.node = node;
        current_.index = static_cast<int32_t>(next);
        return true;
    }

    bool MoveToElementContains(const LString& name, const LString& value) {
        requireOpen("MsXmlFileReader::ReadStartElement");
        if (!current_.list) {
            return false;
        }
        const std::string attributeName = ToUtf8(name);
        const std::string wanted = ToUtf8(value);
        // The value read last carries over to an element that lacks the attribute.
        std::string lastRead;
        // The search covers the list from its start, whatever the current index, so repeating the
        // call finds the same element again. If nothing matches, the cursor stays.
        for (size_t i = 0; i < current_.list->size(); ++i) {
            xmlNode* node = (*current_.list)[i];
            FindAttribute(node, attributeName, lastRead);
            if (lastRead == wanted) {
                current_.node = node;
                current_.index = static_cast<int32_t>(i);
                return true;
            }
        }
        return false;
    }

    // Counts descendants of the current element at any depth, not its siblings in the list. The
    // subtree is walked on every call, and the cursor doesn't move.
    unsigned long GetElementCount(const LString& tag) {
        requireOpen("MsXmlFileReader::GetElementCount");
        return static_cast<unsigned long>(FindDescendants(current_.node, ToUtf8(tag)).size());
    }

    bool GetElementName(LString& name) {
        requireOpen("MsXmlFileReader::GetElementName");
        // Erased first, so the name is empty whenever the result is false.
        name.Erase();
        if (current_.node->type != XML_ELEMENT_NODE) {
            return false;
        }
        const std::string tag = QualifiedName(current_.node);
        if (tag.empty()) {
            return false;
        }
        name = LString(Os::Utf8ToUtf16(tag));
        return true;
    }

private:
    // Callers that follow current_.node run this first, since it is null before Open and after
    // Close.
    void requireOpen(const char* message) const {
        if (!document_ || !current_.node) {
            throw IllegalStateException(message);
        }
    }

    static void checkReadable(const std::string& nativePath) {
        struct stat info {};
        if (stat(nativePath.c_str(), &info) != 0) {
            throw FileOpenErrorException("MsXmlFileReader::checkReadable");
        }
        const int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC);
        // Opening a directory for reading succeeds on Linux, so it has to be told apart by its
        // mode. The descriptor is then still open and must be closed before the throw.
        if (fd < 0 || S_ISDIR(info.st_mode)) {
            if (fd >= 0) {
                close(fd);
            }
            throw FileErrorException("MsXmlFileReader::checkReadable");
        }
        close(fd);
    }

    static Document loadXml(const std::string& nativePath) {
        std::string bytes;
        // xmlReadMemory takes the size as an int, so a larger file is refused before the cast.
        if (!ReadFileBytes(nativePath, bytes) || bytes.size() > static_cast<size_t>(INT_MAX)) {
            throw FileOpenErrorException("MsXmlFileReader::loadXml");
        }
        InitializeXmlLibrary();
        Document document(
            xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kParseOptions));
        // A document without a root element counts as a read error. The owning pointer frees the
        // tree when this throws.
        if (!document || !xmlDocGetRootElement(document.get())) {
            throw FileReadErrorException("MsXmlFileReader::loadXml");
        }
        return document;
    }

    // Set at the end of a successful Open, so it names the document last loaded.
    std::u16string path_;
    Document document_;
    // One entry for each start-element call not yet ended, the newest at the back.
    std::deque<Position> saved_;
    Position current_;
};

// A failed allocation is reported as the library's own exception, so callers need not catch
// std::bad_alloc here.
LXmlFileReader::LXmlFileReader() {
    try {
        impl_ = std::make_unique<MsXmlFileReader>();
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("LXmlFileReader::LXmlFileReader");
    }
}

// Delegating completes the object before Open runs, so if Open throws, the destructor still runs
// and releases the implementation.
LXmlFileReader::LXmlFileReader(const LString& path) : LXmlFileReader() {
    Open(path);
}

LXmlFileReader::~LXmlFileReader() {
    Close();
}

void LXmlFileReader::Open(const LString& path) {
    impl_->Open(path);
}

void LXmlFileReader::Open() {
    impl_->Open();
}

void LXmlFileReader::Close() {
    impl_->Close();
}

// Returns this same object; the caller gets no new reader and no ownership.
LXmlFileReader* LXmlFileReader::GetXmlFileReader() {
    return this;
}

// Searches all levels below the cursor, so the list may mix elements with different parents.
bool LXmlFileReader::ReadStartElement(const LString& tag) {
    return impl_->ReadStartElement(tag, false);
}

// Limits the list to direct children, so the move calls stay under one parent.
bool LXmlFileReader::ReadStartElementOnlyChild(const LString& tag) {
    return impl_->ReadStartElement(tag, true);
}

bool LXmlFileReader::ReadEndElement() {
    return impl_->ReadEndElement();
}

bool LXmlFileReader::ReadAttributeString(const LString& name, LString& value) {
    return impl_->ReadAttributeString(name, value);
}

bool LXmlFileReader::ReadString(LString&) {
    return false;
}

// Steps through the list of the last start-element call, not through the siblings in the file, so
// elements with other names are passed over unless the tag was "*".
bool LXmlFileReader::MoveToNextElement() {
    return impl_->MoveBy(1);
}

bool LXmlFileReader::MoveToPreviousElement() {
    return impl_->MoveBy(-1);
}

bool LXmlFileReader::MoveToElementContains(const LString& name, const LString& value) {
    return impl_->MoveToElementContains(name, value);
}

unsigned long LXmlFileReader::GetElementCount(const LString& tag) {
    return impl_->GetElementCount(tag);
}

bool LXmlFileReader::GetElementName(LString& name) {
    return impl_->GetElementName(name);
}

} // namespace Velmora
