// Reading the XML forms of a module folder (dialogs.xml, menus.xml) and writing the Win32 template
// bytes they are served as.
#pragma once

#include "ResourceKey.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

namespace Velmora::ResourcesDetail {

// One parsed resource of a form: its name and its bytes.
struct FormResource {
    ResourceKey name;
    std::vector<uint8_t> bytes;
};

// An element of a form's file, with the file named in its reports.
class XmlEntry {
public:
    XmlEntry(const _xmlNode* node, std::u16string_view file) : m_node(node), m_file(file) {}

    std::string_view Name() const;
    long Line() const;
    // The child elements, in order (text and comments left out).
    std::vector<XmlEntry> Children() const;
    // Reports `what` at this element's line.
    void Report(std::string_view what) const;

    // False, reporting the first, when the element has an attribute not in `known`.
    bool OnlyAttributes(std::initializer_list<const char*> known) const;
    std::optional<std::string> Attribute(const char* name) const;
    // The attribute as UTF-16 text; `fallback` when absent.
    std::u16string Text(const char* name, std::u16string_view fallback = {}) const;
    // The attribute as a number within [minimum, maximum] (ParseNumber); `fallback` when absent.
    // False, reporting it, when present but not such a number, or absent without a fallback.
    bool Number(const char* name, int64_t minimum, int64_t maximum, std::optional<int64_t> fallback,
                int64_t& value) const;
    // The attribute as a resource key (KeyFromText). False, reporting it, when absent or empty.
    bool Key(const char* name, ResourceKey& key) const;

private:
    const _xmlNode* m_node;
    std::u16string_view m_file;
};

// A parsed file; Root() is null (and the failure reported) when it is not well-formed XML or its root
// element is not `rootName`.
class XmlForm {
public:
    XmlForm(std::string_view bytes, std::u16string_view file, const char* rootName);
    ~XmlForm();
    XmlForm(const XmlForm&) = delete;
    XmlForm& operator=(const XmlForm&) = delete;

    std::optional<XmlEntry> Root() const;

private:
    _xmlDoc* m_document = nullptr;
    std::u16string m_file;
};

// The resources of a form's file: each child <`element`> of the root <`root`> made by `read`, which
// answers false for an entry it found malformed (and reported). Other elements, and a second resource
// of one name, are reported and left out; a file that is not well formed, or of another root, gives
// nothing.
std::vector<FormResource> ReadFormResources(std::string_view bytes, std::u16string_view file,
                                            const char* root, const char* element,
                                            const std::function<bool(const XmlEntry&, FormResource&)>& read);

// Little-endian template bytes with the DWORD alignment the Win32 templates ask for.
class TemplateBytes {
public:
    void Word(uint16_t value);
    void Dword(uint32_t value);
    void Short(int16_t value) { Word(static_cast<uint16_t>(value)); }
    void Byte(uint8_t value) { m_bytes.push_back(value); }
    // The units and a terminating 0.
    void Text(std::u16string_view text);
    // Zero bytes up to the next multiple of 4.
    void Align();
    size_t Size() const { return m_bytes.size(); }
    // Overwrites the word at `offset`.
    void PatchWord(size_t offset, uint16_t value);
    std::vector<uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace Velmora::ResourcesDetail
