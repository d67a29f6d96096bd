// LXmlFileWriter and its implementation MsXmlFileWriter: an in-memory element tree and its exact
// serialisation.
#include "CoreKit/LXmlFileWriter.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/Log.h"
#include "XmlLibrary.h"
#include "os/File.h"
#include "os/Text.h"

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Velmora {

namespace {

// The result code logged when the tree refuses a node.
constexpr uint32_t kRefused = 0x80004005u;

// One node of the tree. The kind decides which fields count: a document uses just its children, an
// element its name, attributes and children, a text node just its text. Children are held by
// pointer, so a node keeps its address when the vector around it grows, which the raw pointers in
// the writer rely on.
struct Node {
    enum class Kind { Document, Element, Text };

    Kind kind = Kind::Document;
    std::string name; // element tag, UTF-8
    std::string text; // text content, UTF-8
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<std::unique_ptr<Node>> children;
};

// UTF-8 of `text` with every character that XML 1.0 cannot carry replaced by U+FFFD.
std::string XmlCharacters(const std::u16string& text) {
    std::u16string clean(text);
    for (char16_t& unit : clean) {
        // Tab, line feed and carriage return are the control characters below 0x20 that XML 1.0
        // allows. Replacing unit for unit keeps the length: U+0001 becomes one U+FFFD.
        const bool control = unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r';
        if (control || unit == 0xFFFE || unit == 0xFFFF) {
            unit = 0xFFFD;
        }
    }
    return Os::Utf16ToUtf8(clean); // lone surrogates become U+FFFD there
}

// Works byte by byte on UTF-8, which is sound because the bytes of a multi-byte character are all
// 0x80 or above and cannot match a case below.
void AppendEscaped(std::string& out, const std::string& text, bool attribute) {
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Written as a character reference because a parser turns a bare carriage return into a
        // line feed, in text as well as in attributes.
        case '\r':
            out += "&#13;";
            break;
        case '"':
            // Attribute values are written between double quotes, so a quote needs escaping there
            // but can stand as it is in text.
            out += attribute ? "&quot;" : "\"";
            break;
        // A parser turns these into spaces in an attribute value.
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        default:
            out.push_back(c);
        }
    }
}

// Writes a node and its subtree, recursing once per nesting level. No indentation or line breaks
// are added, since they would become part of the text content.
void AppendNode(std::string& out, const Node& node) {
    if (node.kind == Node::Kind::Text) {
        AppendEscaped(out, node.text, false);
        return;
    }
    out.append("<").append(node.name);
    for (const auto& [name, value] : node.attributes) {
        out.append(" ").append(name).append("=\"");
        AppendEscaped(out, value, true);
        out.append("\"");
    }
    // The short form depends on there being no child node at all: an element given an empty text
    // has a child and gets separate start and end tags.
    if (node.children.empty()) {
        out.append("/>");
        return;
    }
    out.append(">");
    for (const auto& child : node.children) {
        AppendNode(out, *child);
    }
    out.append("</").append(node.name).append(">");
}

// The declaration names no encoding, so a parser assumes UTF-8, which is what the nodes hold. The
// document node itself has no tag; its child is written with a CR LF after it.
std::string Serialise(const Node& document) {
    std::string out = "<?xml version=\"1.0\"?>\r\n";
    for (const auto& child : document.children) {
        AppendNode(out, *child);
        out.append("\r\n");
    }
    return out;
}

// Turns the errno value of a failed save into the library's exceptions; a code without a case of
// its own becomes FileErrorException.
[[noreturn]] void ThrowSaveError(int error) {
    static const char* const message = "LXmlFileWriter::save";
    switch (error) {
    case ENOMEM:
        throw OutOfMemoryException(message);
    case EBUSY:
    case ETXTBSY:
        throw IllegalThreadStateException(message);
    case EINVAL:
        throw FileWriteErrorException(message);
    default:
        throw FileErrorException(message);
    }
}

// The folder part of a path: "dir/a.xml" gives "dir", "a.xml" gives "." and "/a.xml" gives "/",
// where cutting at the slash would leave nothing.
std::u16string FolderOf(const std::u16string& path) {
    const size_t slash = path.find_last_of(u'/');
    if (slash == std::u16string::npos) {
        return u".";
    }
    return slash == 0 ? u"/" : path.substr(0, slash);
}

} // namespace

// The implementation behind LXmlFileWriter: the tree, the current node and the open-node stack.
class MsXmlFileWriter {
public:
    void Open(const LString& path) {
        // Checked before anything changes, so a refused path leaves the earlier tree and path as
        // they were. Once it passes, the earlier tree is dropped without being saved.
        checkWritable(path.Text());
        document_ = std::make_unique<Node>();
        current_ = document_.get();
        open_.clear();
        path_ = path.Text();
    }

    // Starts an empty tree for the path of the last successful Open. Before any such call the path
    // is empty, which checkWritable refuses.
    void Open() { Open(LString(path_)); }

    std::string Document() {
        if (!document_) {
            throw IllegalStateException("MsXmlFileWriter::save");
        }
        // Closes nested elements but leaves the root open, so writing can go on inside it after a
        // Flush. With a, b and c open, the stack holds document, a, b and the current node is c;
        // two pops make a current and leave just the document on the stack.
        while (open_.size() > 1) {
            popCurrentNode();
        }
        return Serialise(*document_);
    }

    // Writes the whole document each time, not just what is new. The tree stays in place whether
    // or not the save succeeds, so a failed Flush can be tried again.
    void Flush() {
        const std::string bytes = Document();
        if (const int error = Os::SaveFileAtomically(path_, bytes.data(), bytes.size()); error != 0) {
            ThrowSaveError(error);
        }
    }

    // The pointers into the tree are cleared before the tree goes. The path stays, so that Open
    // without an argument can begin again.
    void Release() {
        open_.clear();
        current_ = nullptr;
        document_.reset();
    }

    void WriteStartElement(const LString& tag) {
        if (!document_) {
            throw IllegalStateException("MsXmlFileWriter::createElement");
        }
        std::string name = Os::Utf16ToUtf8(tag.Text());
        // A tag that is no XML name is logged and skipped without an exception. Nothing is opened,
        // so the current node stays the same.
        if (!IsXmlName(name)) {
            LFILE_LOG(u"MsXmlFileWriter::createElement - failed(0x%x)\n", kRefused);
            return;
        }
        auto element = std::make_unique<Node>();
        element->kind = Node::Kind::Element;
        element->name = std::move(name);
        Node* added = append(std::move(element));
        // The stack takes the parent, not the new element, and does so after append, which may
        // throw: a refused second root leaves stack and current node unchanged.
        open_.push_back(current_);
        current_ = added;
    }

    void WriteEndElement() { popCurrentNode(); }

    // Works as long as the element is current, even after it has been given children, because
    // nothing is serialised until Document runs.
    void WriteAttributeString(const LString& name, const LString& value) {
        if (!current_ || current_->kind != Node::Kind::Element) {
            throw IllegalStateException("MsXmlFileWriter::WriteAttributeString");
        }
        const std::string attributeName = Os::Utf16ToUtf8(name.Text());
        if (!IsXmlName(attributeName)) {
            throw OutOfMemoryException("MsXmlFileWriter::WriteAttributeString");
        }
        std::string text = XmlCharacters(value.Text());
        // XML forbids two attributes of one name in an element, so a repeated name replaces the
        // value and keeps the first position.
        for (auto& attribute : current_->attributes) {
            if (attribute.first == attributeName) {
                attribute.second = std::move(text);
                return;
            }
        }
        current_->attributes.emplace_back(attributeName, std::move(text));
    }

    // Successive calls make separate text nodes, which are serialised one after the other with
    // nothing between them.
    void WriteText(const LString& text) {
        if (!document_) {
            throw IllegalStateException("MsXmlFileWriter::createText");
        }
        auto node = std::make_unique<Node>();
        node->kind = Node::Kind::Text;
        node->text = XmlCharacters(text.Text());
        append(std::move(node));
    }

private:
    // Appends `child` to the current node. The document takes one element and no text.
    Node* append(std::unique_ptr<Node> child) {
        // Callers make sure that a document is open, so current_ is not null here. A second root
        // element or text outside the root would not be well-formed XML.
        if (current_->kind == Node::Kind::Document &&
            (child->kind == Node::Kind::Text || !current_->children.empty())) {
            LFILE_LOG(u"MsXmlFileWriter::appendElement - failed(0x%x)\n", kRefused);
            throw FileWriteErrorException("MsXmlFileWriter::appendElement");
        }
        current_->children.push_back(std::move(child));
        return current_->children.back().get();
    }

    // Makes the parent current again. An empty stack means that the document itself is current or
    // that no document is open, so there is no element to close.
    void popCurrentNode() {
        if (open_.empty()) {
            throw IllegalStateException("MsXmlFileWriter::popCurrentNode");
        }
        current_ = open_.back();
        open_.pop_back();
    }

    static void checkWritable(const std::u16string& path) {
        Os::FileInfo info;
        // A file that does not exist yet makes GetFileInfo fail and passes this test; just an
        // existing read-only file is refused.
        if (Os::GetFileInfo(path, info) == 0 && info.readOnly) {
            throw FileErrorException("MsXmlFileWriter::checkWritable");
        }
        const std::u16string folder = FolderOf(path);
        Os::FileInfo folderInfo;
        // The empty path needs its own test because FolderOf turns it into ".", which is usually a
        // good folder.
        if (path.empty() || Os::GetFileInfo(folder, folderInfo) != 0 || !folderInfo.isFolder) {
            throw FileOpenErrorException("MsXmlFileWriter::checkWritable");
        }
        // A probe file shows that the folder takes new files; it goes again at once.
        std::u16string probe;
        if (Os::CreateUniqueFile(folder, u"LXmlFileWriter", u".xml", probe) != 0) {
            throw FileOpenErrorException("MsXmlFileWriter::checkWritable");
        }
        Os::DeleteFile(probe);
    }

    std::u16string path_;
    std::unique_ptr<Node> document_;
    // Not owned; points into document_ and is null exactly while document_ is. It is the document
    // or an element, not a text node.
    Node* current_ = nullptr;
    // The ancestors of current_, outermost first, with its parent last; empty while the document
    // is current.
    std::vector<Node*> open_;
};

LXmlFileWriter::LXmlFileWriter() {
    try {
        impl_ = std::make_unique<MsXmlFileWriter>();
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("LXmlFileWriter::LXmlFileWriter");
    }
}

// The delegated constructor has finished when Open runs, so if Open throws, the destructor still
// runs; it finds no document and writes nothing.
LXmlFileWriter::LXmlFileWriter(const LString& path) : LXmlFileWriter() {
    Open(path);
}

// Saves whatever tree is still open. After Close or Discard there is none, so Flush throws
// IllegalStateException, which is swallowed here, and the file is left alone.
LXmlFileWriter::~LXmlFileWriter() {
    try {
        Flush();
    } catch (...) {
        // A destructor must not throw; the caller saves through Flush or Close to see failures.
    }
    impl_->Release();
}

void LXmlFileWriter::Open(const LString& path) {
    impl_->Open(path);
}

void LXmlFileWriter::Open() {
    impl_->Open();
}

// The tree is released just when the save succeeds. If Flush throws, it stays, and the caller can
// try again or call Discard.
void LXmlFileWriter::Close() {
    impl_->Flush();
    impl_->Release();
}

void LXmlFileWriter::Flush() {
    impl_->Flush();
}

void LXmlFileWriter::Discard() {
    impl_->Release();
}

// Not a plain getter: it closes the nested elements down to the root, as Flush does.
std::string LXmlFileWriter::Document() {
    return impl_->Document();
}

LXmlFileWriter& LXmlFileWriter::WriteStartElement(const LString& tag) {
    impl_->WriteStartElement(tag);
    return *this;
}

LXmlFileWriter& LXmlFileWriter::WriteEndElement() {
    impl_->WriteEndElement();
    return *this;
}

LXmlFileWriter& LXmlFileWriter::WriteAttributeString(const LString& name, const LString& value) {
    impl_->WriteAttributeString(name, value);
    return *this;
}

LXmlFileWriter& LXmlFileWriter::Write(const LString& text) {
    impl_->WriteText(text);
    return *this;
}

LXmlFileWriter& LXmlFileWriter::WriteString(const LString& text) {
    return Write(text);
}

LXmlFileWriter& LXmlFileWriter::Write(const char*, unsigned int) {
    return *this;
}

LXmlFileWriter* LXmlFileWriter::GetXmlFileWriter() {
    return this;
}

} // namespace Velmora
