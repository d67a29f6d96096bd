// The channel database document: libxml2 reads it into a small tree of elements and texts, our own
// writer saves it.
#include "CChXmlCtrl.h"

#include "os/Path.h"
#include "os/Text.h"
#include "os/Win32Types.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <sys/stat.h>

namespace Velmora::NolmDevices {
namespace {

using Node = CChXmlCtrl::Node;

// 16777216 bytes; a larger file is refused before it is read. The limit also keeps the size within
// the int that xmlReadMemory takes.
constexpr uintmax_t kMostFileBytes = 16u * 1024u * 1024u;
// The two declarations are more than header text: Save compares m_declaration with this one to
// choose the byte encoding, so m_declaration must hold one of these two constants.
constexpr char16_t kUtf16Declaration[] = u"version='1.0' encoding='UTF-16'";
constexpr char16_t kShiftJisDeclaration[] = u"version='1.0' encoding='Shift_JIS'";
// A narrow text too long for its field, as the code page conversion reports it.
constexpr HRESULT kTextTooLong = HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
// A GUID text that is not the hyphenated form.
constexpr HRESULT kBadGuid = HRESULT_FROM_WIN32(1705);

// The keys of a channel entry, in the order they are written.
enum class Kind { Guid, Number, Text };
// Number keys set only `number` and Text keys only `text`. The Guid key sets neither, because its
// value goes to ChannelRecord::id directly. A pointer may be used only after checking `kind`.
struct ChannelKey {
    const char16_t* name;
    Kind kind;
    int32_t ChannelRecord::*number;
    char (ChannelRecord::*text)[256];
};
// AddChannel writes one element per row in this order, while GetChannel finds rows by name, so the
// order in a loaded file does not matter. Renaming a key makes the values in existing files
// unreadable.
constexpr ChannelKey kChannelKeys[] = {
    {u"guid", Kind::Guid, nullptr, nullptr},
    {u"ch_type", Kind::Number, &ChannelRecord::chType, nullptr},
    {u"color_standard", Kind::Number, &ChannelRecord::colorStandard, nullptr},
    {u"band", Kind::Number, &ChannelRecord::band, nullptr},
    {u"channel", Kind::Number, &ChannelRecord::channel, nullptr},
    {u"frequency", Kind::Number, &ChannelRecord::frequency, nullptr},
    {u"audio", Kind::Number, &ChannelRecord::audio, nullptr},
    {u"region", Kind::Number, &ChannelRecord::region, nullptr},
    {u"setting_func", Kind::Number, &ChannelRecord::settingFunc, nullptr},
    {u"remocon_num", Kind::Number, &ChannelRecord::remoconNum, nullptr},
    {u"caption", Kind::Text, nullptr, &ChannelRecord::caption},
    {u"caption_type", Kind::Text, nullptr, &ChannelRecord::captionType},
    {u"brightness", Kind::Number, &ChannelRecord::brightness, nullptr},
    {u"contrast", Kind::Number, &ChannelRecord::contrast, nullptr},
    {u"hue", Kind::Number, &ChannelRecord::hue, nullptr},
    {u"saturation", Kind::Number, &ChannelRecord::saturation, nullptr},
    {u"sharpness", Kind::Number, &ChannelRecord::sharpness, nullptr},
    {u"gamma", Kind::Number, &ChannelRecord::gamma, nullptr},
    {u"color_enable", Kind::Number, &ChannelRecord::colorEnable, nullptr},
    {u"white_balance", Kind::Number, &ChannelRecord::whiteBalance, nullptr},
    {u"backlight_compensation", Kind::Number, &ChannelRecord::backlightCompensation, nullptr},
    {u"gain", Kind::Number, &ChannelRecord::gain, nullptr},
    {u"selectable", Kind::Number, &ChannelRecord::selectable, nullptr},
    {u"chronix_enable", Kind::Number, &ChannelRecord::chronixEnable, nullptr},
    {u"is_customization", Kind::Number, &ChannelRecord::isCustomization, nullptr},
};

// libxml2 keeps its strings in UTF-8 whatever the file's encoding was, so one conversion serves
// all of them. Null becomes an empty text.
std::u16string FromXml(const xmlChar* text) {
    return text != nullptr ? Os::Utf8ToUtf16(reinterpret_cast<const char*>(text)) : std::u16string();
}

// The elements and texts of a libxml2 element; comments, instructions and entity references stay out.
Node Convert(const xmlNode* element) {
    // One recursion per nesting level; the depth stays bounded because Load parses without
    // XML_PARSE_HUGE, which leaves libxml2's own depth limit in force. Attributes are not read, so
    // loading and saving a document drops them.
    Node node;
    node.name = FromXml(element->name);
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) {
            node.children.push_back(Convert(child));
        } else if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            Node text;
            text.element = false;
            text.text = FromXml(child->content);
            node.children.push_back(std::move(text));
        }
    }
    return node;
}

// Joins the texts of all descendants in document order. A value split by a CDATA section comes out
// whole: "12" followed by a CDATA "3" reads as "123".
std::u16string TextOf(const Node& node) {
    if (!node.element) {
        return node.text;
    }
    std::u16string text;
    for (const Node& child : node.children) {
        text += TextOf(child);
    }
    return text;
}

// Collects in document order, an entry before any "ch" nested inside it. The position in this list
// is the index that GetChannel and GetBoard take. The pointers lead into the tree itself and must
// not be kept across a change to it.
void CollectEntries(Node& node, std::vector<Node*>& entries) {
    for (Node& child : node.children) {
        if (child.element && child.name == u"ch") {
            entries.push_back(&child);
        }
        if (child.element) {
            CollectEntries(child, entries);
        }
    }
}

// The text child is added even when `text` is empty, so an empty value is still written as an
// opening and a closing tag.
Node Element(const std::u16string& name, const std::u16string& text) {
    Node element;
    element.name = name;
    Node value;
    value.element = false;
    value.text = text;
    element.children.push_back(std::move(value));
    return element;
}

std::u16string Wide(const char* narrow) {
    std::u16string text;
    Os::AnsiToUtf16(narrow, text);
    return text;
}

std::u16string Decimal(int32_t number) {
    return Os::Utf8ToUtf16(std::to_string(number));
}

// `text` in the ANSI code page into a field of `size` bytes with its end; false when it does not fit.
bool ToField(const std::u16string& text, char* field, size_t size) {
    // The size is checked in bytes after the conversion, and one byte is kept for the terminator:
    // a field of 256 takes 255 bytes, where a double-byte character counts as two. On failure the
    // field is left untouched.
    std::string narrow;
    if (!Os::Utf16ToAnsi(text, narrow) || narrow.size() >= size) {
        return false;
    }
    std::memcpy(field, narrow.c_str(), narrow.size() + 1);
    return true;
}

// Follows atol: leading digits count and the rest is ignored, so "12abc" gives 12, while an empty
// or non-numeric text gives 0 and no error.
int32_t AtolOf(const std::u16string& text) {
    std::string narrow;
    Os::Utf16ToAnsi(text, narrow);
    return static_cast<int32_t>(std::atol(narrow.c_str()));
}

// Quotes need no escaping because Serialise writes no attributes; the text only ever stands
// between tags.
void Escape(const std::u16string& text, std::u16string& out) {
    for (const char16_t c : text) {
        if (c == u'&') {
            out += u"&amp;";
        } else if (c == u'<') {
            out += u"&lt;";
        } else if (c == u'>') {
            out += u"&gt;";
        } else {
            out.push_back(c);
        }
    }
}

// Writes no indentation or line breaks of its own. Whitespace between elements of a loaded file
// was kept as text nodes and comes back here unchanged.
void Serialise(const Node& node, std::u16string& out) {
    if (!node.element) {
        Escape(node.text, out);
        return;
    }
    out += u"<" + node.name + u">";
    for (const Node& child : node.children) {
        Serialise(child, out);
    }
    out += u"</" + node.name + u">";
}

// The document's bytes in code page 932; a character it lacks becomes '?'.
bool ToShiftJis(const std::u16string& text, std::string& bytes) {
    iconv_t converter = iconv_open("CP932", "UTF-16LE");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    bytes.clear();
    // Converted one unit at a time, so that a failure costs a single '?' and the rest of the text
    // goes on. The unit's bytes are passed as they lie in memory, which matches "UTF-16LE" on a
    // little-endian machine.
    for (const char16_t unit : text) {
        char16_t in[1] = {unit};
        char out[8];
        char* inPointer = reinterpret_cast<char*>(in);
        size_t inLeft = sizeof(in);
        char* outPointer = out;
        size_t outLeft = sizeof(out);
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1)) {
            // Returns the converter to its initial state after the failure, before it is used for
            // the next unit.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            bytes.push_back('?');
        } else {
            // outLeft is what remains of the 8 bytes, so the difference is the length produced: 1
            // for 'A', 2 for a kanji.
            bytes.append(out, sizeof(out) - outLeft);
        }
    }
    iconv_close(converter);
    return true;
}

} // namespace

// Lowercase, without braces: 32 digits and 4 hyphens, 36 characters, which fit the buffer with
// their terminator. ParseChannelGuid reads this form back.
std::u16string ChannelGuidText(const GUID& id) {
    char text[40];
    std::snprintf(text, sizeof(text), "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", id.Data1, id.Data2, id.Data3,
                  id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6],
                  id.Data4[7]);
    return Os::Utf8ToUtf16(text);
}

// Accepts exactly the 36-character form, with digits in either case; the braced form has 38
// characters and is refused. `id` is written only after the whole text has passed.
bool ParseChannelGuid(const std::u16string& text, GUID& id) {
    if (text.size() != 36) {
        return false;
    }
    uint8_t bytes[16];
    size_t at = 0;
    for (size_t i = 0; i < 36;) {
        // The hyphen positions of the 8-4-4-4-12 grouping. Each group has an even number of
        // digits, so a pair read below never straddles a hyphen, text[i + 1] stays inside the
        // text, and exactly 16 bytes are filled.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != u'-') {
                return false;
            }
            ++i;
            continue;
        }
        auto digit = [](char16_t c) {
            return c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
        };
        const int high = digit(text[i]);
        const int low = digit(text[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes[at++] = static_cast<uint8_t>(high * 16 + low);
        i += 2;
    }
    // The text has the most significant byte first, so the integers are assembled by shifts and do
    // not depend on the machine's byte order: "0a1b2c3d" gives Data1 = 0x0A1B2C3D. Data4 is a
    // plain byte array and is copied as it stands.
    id.Data1 = (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    id.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    id.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    std::memcpy(id.Data4, bytes + 8, 8);
    return true;
}

// Backslashes become slashes before the path is resolved: "device1\ch.xml" turns into
// "device1/ch.xml". Load and Save both go through here, so the same path names the same file in
// both.
std::string ChdbDiskPath(const std::u16string& path) {
    std::u16string native = path;
    std::replace(native.begin(), native.end(), u'\\', u'/');
    return Os::ToNativePath(native);
}

CChXmlCtrl::CChXmlCtrl() = default;

CChXmlCtrl::~CChXmlCtrl() = default;

HRESULT CChXmlCtrl::Load(const char16_t* path) {
    if (path == nullptr) {
        return E_POINTER;
    }
    const std::string native = ChdbDiskPath(path);
    struct stat info {};
    // A missing file, a denied one and any other failure, such as a path component that is no
    // directory, get separate codes. A file that exists but cannot be used as a document gives
    // NOLM_E_XML_NOT_LOADED further down.
    if (stat(native.c_str(), &info) != 0) {
        return HRESULT_FROM_WIN32(errno == EACCES ? ERROR_ACCESS_DENIED
                                  : errno == ENOENT ? ERROR_FILE_NOT_FOUND
                                                    : ERROR_PATH_NOT_FOUND);
    }
    // Directories, pipes and devices are refused here, before anything tries to read them to their
    // end.
    if (!S_ISREG(info.st_mode) || static_cast<uintmax_t>(info.st_size) > kMostFileBytes) {
        return NOLM_E_XML_NOT_LOADED;
    }
    std::ifstream file(native, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail state set without end-of-file, and stops here.
    if (!file.good() && !file.eof()) {
        return NOLM_E_XML_NOT_LOADED;
    }
    // No network, no DTD, no entity substitution.
    constexpr int kOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kOptions);
    // A Shift_JIS file is code page 932, as written: its 0x5C is the backslash of "device1\\", not
    // the yen sign of the plain Shift_JIS table.
    if (document != nullptr && document->encoding != nullptr &&
        xmlStrcasecmp(document->encoding, reinterpret_cast<const xmlChar*>("Shift_JIS")) == 0) {
        xmlFreeDoc(document);
        // The encoding passed here overrides the one in the file's declaration, so the same bytes
        // are decoded again with the other table. The first document has to be freed before its
        // pointer is overwritten.
        document = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "CP932", kOptions);
    }
    const xmlNode* element = document != nullptr ? xmlDocGetRootElement(document) : nullptr;
    // Covers both a failed parse and a document without a root; xmlFreeDoc accepts null. Every
    // failure up to this point leaves the previously loaded tree and declaration as they were.
    if (element == nullptr) {
        xmlFreeDoc(document);
        return NOLM_E_XML_NOT_LOADED;
    }
    // Replaces the whole earlier document, so entry pointers taken before are no longer valid.
    m_root = Convert(element);
    const std::string encoding = document->encoding != nullptr ? reinterpret_cast<const char*>(document->encoding) : "";
    // Any encoding other than these two spellings of UTF-16 selects Shift_JIS for the next Save: a
    // file read as UTF-8 is written back in code page 932.
    m_declaration = encoding == "UTF-16" || encoding == "utf-16" ? kUtf16Declaration : kShiftJisDeclaration;
    xmlFreeDoc(document);
    return S_OK;
}

HRESULT CChXmlCtrl::Save(const char16_t* path) {
    // Without a document, neither loaded nor started by a Set or Add call, there is nothing to
    // save, and the result is the same as for a null path.
    if (path == nullptr || !m_root) {
        return E_POINTER;
    }
    std::u16string text = u"<?xml " + m_declaration + u"?>";
    Serialise(*m_root, text);
    std::string bytes;
    if (m_declaration == kUtf16Declaration) {
        // The byte order mark for little-endian, then each unit with its low byte first: '<'
        // (0x003C) is written as 3C 00.
        bytes = "\xFF\xFE";
        for (const char16_t unit : text) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
    } else if (!ToShiftJis(text, bytes)) {
        return E_FAIL;
    }
    // Written beside the file and renamed over it: a failed save leaves the old file whole.
    const std::string native = ChdbDiskPath(path);
    // Same directory and therefore same file system, which the rename below needs in order to
    // replace the file in one step.
    const std::string temporary = native + ".saving";
    {
        // The inner block closes the stream before the rename, so buffered bytes are written out
        // while the file still has its temporary name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, native, error);
    return error ? HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED) : S_OK;
}

std::vector<Node*> CChXmlCtrl::Entries() {
    std::vector<Node*> entries;
    if (m_root) {
        CollectEntries(*m_root, entries);
    }
    return entries;
}

HRESULT CChXmlCtrl::GetChannelCount(LONG* count) {
    if (count == nullptr || !m_root) {
        return E_POINTER;
    }
    *count = static_cast<LONG>(Entries().size());
    return S_OK;
}

// The shared checks of GetChannel and GetBoard; `given` says whether the caller's record pointer
// was non-null. An index outside the list gives S_FALSE, which is a success code, so callers must
// compare with S_OK and not use FAILED: with 3 entries, 0 to 2 are found and 3 gives S_FALSE.
// `entry` is set only with S_OK.
HRESULT CChXmlCtrl::EntryAt(LONG index, bool given, Node*& entry) {
    if (!given || !m_root) {
        return E_POINTER;
    }
    const std::vector<Node*> entries = Entries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        return S_FALSE;
    }
    entry = entries[static_cast<size_t>(index)];
    return S_OK;
}

HRESULT CChXmlCtrl::GetChannel(LONG index, ChannelRecord* record) {
    Node* entry = nullptr;
    const HRESULT found = EntryAt(index, record != nullptr, entry);
    if (found != S_OK) {
        return found;
    }
    *record = ChannelRecord();
    // Keys absent from the entry keep the values of a fresh ChannelRecord, unknown elements are
    // skipped, and of a repeated key the last one counts. After an error the record holds whatever
    // was read before the bad value.
    for (const Node& child : entry->children) {
        if (!child.element) {
            continue;
        }
        for (const ChannelKey& key : kChannelKeys) {
            if (child.name != key.name) {
                continue;
            }
            const std::u16string text = TextOf(child);
            if (key.kind == Kind::Guid && !ParseChannelGuid(text, record->id)) {
                return kBadGuid;
            }
            if (key.kind == Kind::Number) {
                record->*key.number = AtolOf(text);
            }
            if (key.kind == Kind::Text && !ToField(text, record->*key.text, sizeof(record->*key.text))) {
                return kTextTooLong;
            }
        }
    }
    return S_OK;
}

// `utf16` counts only when this call creates the root; an existing document keeps its declaration.
// In a new document the first call therefore decides: SetVersion first makes it UTF-16, and later
// AddChannel calls leave it so, while starting with SetBoardId, AddChannel or a board makes it
// Shift_JIS.
CChXmlCtrl::Node& CChXmlCtrl::Root(bool utf16) {
    if (!m_root) {
        m_root = Node();
        m_root->name = u"chdb";
        m_declaration = utf16 ? kUtf16Declaration : kShiftJisDeclaration;
    }
    return *m_root;
}

HRESULT CChXmlCtrl::SetVersion(const char* text) {
    if (text == nullptr) {
        return E_POINTER;
    }
    Root(true).children.push_back(Element(u"version", Wide(text)));
    return S_OK;
}

HRESULT CChXmlCtrl::SetBoardId(const char* text) {
    if (text == nullptr) {
        return E_POINTER;
    }
    Root(false).children.push_back(Element(u"board_id", Wide(text)));
    return S_OK;
}

HRESULT CChXmlCtrl::AddChannel(const ChannelRecord* record) {
    if (record == nullptr) {
        return E_POINTER;
    }
    // Every key of the table is written, including zeros and empty texts, so the entry is complete
    // however little of the record was filled in.
    Node entry;
    entry.name = u"ch";
    for (const ChannelKey& key : kChannelKeys) {
        const std::u16string value = key.kind == Kind::Guid     ? ChannelGuidText(record->id)
                                     : key.kind == Kind::Number ? Decimal(record->*key.number)
                                                                : Wide(record->*key.text);
        entry.children.push_back(Element(key.name, value));
    }
    Root(false).children.push_back(std::move(entry));
    return S_OK;
}

// Boards are stored as "ch" elements just like channels and are counted by the same Entries()
// list; only the children differ. Elements other than the two read here are ignored.
HRESULT CChXmlCtrl::GetBoard(LONG index, BoardRecord* record) {
    Node* entry = nullptr;
    const HRESULT found = EntryAt(index, record != nullptr, entry);
    if (found != S_OK) {
        return found;
    }
    *record = BoardRecord();
    for (const Node& child : entry->children) {
        if (child.element && child.name == u"board_id" && !ToField(TextOf(child), record->boardId, sizeof(record->boardId))) {
            return kTextTooLong;
        }
        if (child.element && child.name == u"directory" &&
            !ToField(TextOf(child), record->directory, sizeof(record->directory))) {
            return kTextTooLong;
        }
    }
    return S_OK;
}

namespace {
Node BoardEntry(const BoardRecord& record) {
    Node entry;
    entry.name = u"ch";
    entry.children.push_back(Element(u"board_id", Wide(record.boardId)));
    entry.children.push_back(Element(u"directory", Wide(record.directory)));
    return entry;
}
} // namespace

HRESULT CChXmlCtrl::AddBoard(const BoardRecord* record) {
    if (record == nullptr) {
        return E_POINTER;
    }
    Root(false).children.push_back(BoardEntry(*record));
    return S_OK;
}

// Puts the board before the entry now at `index`, counting the root's direct "ch" children only;
// other elements such as "version" do not count. An index equal to the number of entries, or a
// negative one, matches nothing and gives S_FALSE, so appending is left to AddBoard.
HRESULT CChXmlCtrl::InsertBoard(LONG index, const BoardRecord* record) {
    if (record == nullptr) {
        return E_POINTER;
    }
    Node& root = Root(false);
    LONG seen = 0;
    for (auto child = root.children.begin(); child != root.children.end(); ++child) {
        if (child->element && child->name == u"ch" && seen++ == index) {
            // The insertion may invalidate `child`, so the loop must end here.
            root.children.insert(child, BoardEntry(*record));
            return S_OK;
        }
    }
    return S_FALSE;
}

} // namespace Velmora::NolmDevices
