// The nodes of a scene file and the objects built from them. A scene file is plain XML (there is no
// compiled form); each element keeps its file and line, so that a node the reader does not know, an
// attribute it does not know or a value it cannot read is reported where it stands and skipped.
#pragma once

#include "Items/ItemsExport.h"
#include "Mfc/Afx.h"

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace Velmora {

using LPCTSTR = const char16_t*;

// Writes "Ux: <file>:<line>: <what>" to the debugger output (line 0 leaves the line out).
ITEMS_API void ReportSceneProblem(const CString& file, long line, const CString& what);

// One element of a scene file.
class ITEMS_API CNodeData {
public:
    CNodeData(CString name, CString file, long line)
        : m_name(std::move(name)), m_file(std::move(file)), m_line(line) {}

    // The file's root element, or null (reported) when the file cannot be read or is not well-formed.
    static std::unique_ptr<CNodeData> LoadFile(LPCTSTR path);
    // The root element of `bytes`, with `file` named in reports; null (reported) when not well-formed.
    static std::unique_ptr<CNodeData> Parse(std::string_view bytes, LPCTSTR file);

    const CString& GetName() const { return m_name; }
    const CString& GetFile() const { return m_file; }
    long GetLine() const { return m_line; }
    CNodeData* GetParent() const { return m_parent; }
    const std::vector<std::unique_ptr<CNodeData>>& GetChildren() const { return m_children; }
    const std::vector<std::pair<CString, CString>>& GetAttributes() const { return m_attributes; }

    BOOL HasAttribute(LPCTSTR name) const;
    // The attribute's text; FALSE (and `value` empty) when absent.
    BOOL GetAttributeString(LPCTSTR name, CString& value) const;
    CString GetAttributeString(LPCTSTR name) const;
    // The element's own text (its text children joined, blanks at both ends trimmed).
    CString GetText() const { return m_text; }
    // One to three integers of an attribute, separated by commas (blanks around them allowed). FALSE,
    // reported, when the attribute is there but holds another count of numbers or something else.
    BOOL GetNumber(LPCTSTR name, int& first) const;
    BOOL GetNumber(LPCTSTR name, int& first, int& second) const;
    BOOL GetNumber(LPCTSTR name, int& first, int& second, int& third) const;
    // Exactly `count` integers of an attribute (the rectangles take four).
    BOOL GetNumbers(LPCTSTR name, int* values, int count) const;
    // Scene files are always plain XML.
    BOOL IsCompiledXML() const { return FALSE; }

    // Reports `what` at this element's line.
    void Report(const CString& what) const;

    // Building (the reader).
    void AddAttribute(CString name, CString value) {
        m_attributes.emplace_back(std::move(name), std::move(value));
    }
    void SetText(CString text) { m_text = std::move(text); }
    CNodeData* AddChild(std::unique_ptr<CNodeData> child);

private:
    CString m_name;
    CString m_file;
    long m_line;
    CString m_text;
    CNodeData* m_parent = nullptr;
    std::vector<std::pair<CString, CString>> m_attributes;
    std::vector<std::unique_ptr<CNodeData>> m_children;
};

// What a child element of a node holds: child elements of its own, or only a value.
enum XMLNODEKIND { XMLNODE_ELEMENT = 0, XMLNODE_VALUE = 1 };

// One kind of child element an object reads: its name (an empty name ends a table), the handler,
// what it holds and the attributes it may carry (none listed: the object the handler builds from the
// element checks them, as an item does its own).
struct XMLFORMAT {
    LPCTSTR name;
    std::function<void(CNodeData& node)> handler;
    int kind = XMLNODE_ELEMENT;
    std::vector<LPCTSTR> attributes;
};

// An object built from a node of a scene file.
class ITEMS_API CXMLLoad {
public:
    CXMLLoad() = default;
    virtual ~CXMLLoad();
    CXMLLoad(const CXMLLoad&) = delete;
    CXMLLoad& operator=(const CXMLLoad&) = delete;

    // Adds the child formats of `formats`, up to the first entry with an empty name. A later format of
    // a name replaces the earlier one.
    void AddFormat(const XMLFORMAT* formats);
    void AddFormat(XMLFORMAT format);
    // Attributes the object's own node may carry.
    void AddAttributes(std::initializer_list<LPCTSTR> names);

    // Reads `node`: reports its attributes the object does not know, lets OnXMLAttributes read the
    // rest, gives each child to its format's handler (a child of no format, an attribute a format
    // does not list and the children of a value node are reported and skipped), then OnXMLLoadEnd.
    BOOL XMLLoad(CNodeData* node);

protected:
    virtual void OnXMLAttributes(CNodeData& node);
    virtual void OnXMLLoadEnd();

private:
    const XMLFORMAT* FindFormat(const CString& name) const;

    std::vector<XMLFORMAT> m_formats;
    std::vector<CString> m_attributes;
};

} // namespace Velmora
