// Run-time classes, text, the pointer map and the folder search.
#include "Mfc/Afx.h"
#include "Mfc/AfxWin.h"

#include "Resources/ResourceModule.h"
#include "os/FolderListing.h"
#include "os/Path.h"
#include "os/Text.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace Velmora {

// ---- Run-time classes ----

namespace {
// A function-local static is built at its first use, so the lock is ready even when an
// AFX_CLASSINIT object in another source file registers its class during static initialization.
// Registration and FromName both hold it round their use of ClassNames().
std::mutex& ClassLock() {
    static std::mutex lock;
    return lock;
}
// Keys are copies of the class names, values are borrowed pointers to records that must outlive
// the map. Reach it only with ClassLock() held.
std::map<std::string, const CRuntimeClass*>& ClassNames() {
    static std::map<std::string, const CRuntimeClass*> names;
    return names;
}
} // namespace

// A class whose record has no creation function, such as CObject's own, gives nullptr, so callers
// must check the result.
CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

// Climbs from this class towards the root, comparing records by address and not by name. A class
// counts as derived from itself, and a null base gives FALSE because the walk stops before it
// compares null.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* each = this; each;
         each = each->m_pfnGetBaseClass ? each->m_pfnGetBaseClass() : nullptr) {
        if (each == base) {
            return TRUE;
        }
    }
    return FALSE;
}

// A null name is swapped for empty text first, since a std::string cannot be built from a null
// pointer. An unregistered name gives nullptr.
const CRuntimeClass* CRuntimeClass::FromName(const char* className) {
    std::lock_guard<std::mutex> guard(ClassLock());
    auto found = ClassNames().find(className ? className : "");
    return found == ClassNames().end() ? nullptr : found->second;
}

AFX_CLASSINIT::AFX_CLASSINIT(const CRuntimeClass* runtimeClass) {
    std::lock_guard<std::mutex> guard(ClassLock());
    // A second class registered under the same name replaces the first one in the map.
    ClassNames()[runtimeClass->m_lpszClassName] = runtimeClass;
}

CObject::~CObject() = default;

// This record ends every chain that reaches it: its two null function pointers stop the climb in
// IsDerivedFrom and make CreateObject return nullptr.
const CRuntimeClass* CObject::GetThisClass() {
    static const CRuntimeClass runtimeClass = {"CObject", int(sizeof(CObject)), 0xFFFF, nullptr, nullptr};
    return &runtimeClass;
}
const CRuntimeClass* CObject::GetRuntimeClass() const {
    return GetThisClass();
}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CUserException, CException)

void AfxThrowUserException() {
    // Thrown as a pointer, so a handler must catch CUserException* or a pointer to a base; a catch
    // by reference does not match it.
    throw new CUserException;
}

// ---- Text ----

int CString::Compare(const char16_t* text) const {
    // Null compares as empty text. The order is that of the UTF-16 units, so only the sign of the
    // result means anything.
    return m_text.compare(text ? text : u"");
}

int CString::CompareNoCase(const char16_t* text) const {
    return Os::CompareNoCase(m_text, text ? text : u"");
}

// Positions count UTF-16 units, so a character stored as a surrogate pair takes two. A start equal
// to the length is accepted and finds nothing; one beyond it, or below zero, gives -1.
int CString::Find(char16_t unit, int start) const {
    if (start < 0 || static_cast<size_t>(start) > m_text.size()) {
        return -1;
    }
    const size_t at = m_text.find(unit, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

// Empty text is found at start itself, even at the very end: in "abc" from 3 the answer is 3. Null
// text gives -1.
int CString::Find(const char16_t* text, int start) const {
    if (!text || start < 0 || static_cast<size_t>(start) > m_text.size()) {
        return -1;
    }
    const size_t at = m_text.find(text, static_cast<size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char16_t unit) const {
    const size_t at = m_text.rfind(unit);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

// Counts out of range are clamped: Left(5) of "abc" is the whole text, and Left(-1) is empty.
CString CString::Left(int count) const {
    return CString(m_text.substr(0, static_cast<size_t>(std::clamp(count, 0, GetLength()))));
}

CString CString::Right(int count) const {
    const int kept = std::clamp(count, 0, GetLength());
    return CString(m_text.substr(m_text.size() - static_cast<size_t>(kept)));
}

// A negative count means "to the end". For "abcdef", Mid(4, 10) has 2 units left after the start,
// so count drops to 2 and the result is "ef".
CString CString::Mid(int first, int count) const {
    first = std::clamp(first, 0, GetLength());
    const int left = GetLength() - first;
    count = count < 0 ? left : std::min(count, left);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

void CString::MakeUpper() {
    for (char16_t& unit : m_text) {
        unit = Os::ToUpperUnit(unit);
    }
}

void CString::MakeLower() {
    for (char16_t& unit : m_text) {
        unit = Os::ToLowerUnit(unit);
    }
}

namespace {
// Matches the blank and the units from tab to carriage return (9 to 13). Other Unicode spaces,
// such as the no-break space, are not trimmed.
bool IsSpace(char16_t unit) {
    return unit == u' ' || (unit >= u'\t' && unit <= u'\r');
}
} // namespace

CString& CString::TrimLeft() {
    size_t first = 0;
    while (first < m_text.size() && IsSpace(m_text[first])) {
        ++first;
    }
    m_text.erase(0, first);
    return *this;
}

CString& CString::TrimRight() {
    while (!m_text.empty() && IsSpace(m_text.back())) {
        m_text.pop_back();
    }
    return *this;
}

CString& CString::Trim() {
    // The right end goes first, so the erase in TrimLeft shifts only text that stays.
    return TrimRight().TrimLeft();
}

int CString::Replace(const char16_t* old, const char16_t* replacement) {
    // Empty search text would match at every position, so it counts as nothing to replace.
    if (!old || !*old) {
        return 0;
    }
    // Both texts are copied before m_text changes, so either argument may point into this very
    // string.
    const std::u16string from(old);
    const std::u16string to(replacement ? replacement : u"");
    int count = 0;
    // The search resumes behind the inserted text, so a replacement that contains the old text is
    // not replaced again: "a" to "aa" turns "aba" into "aabaa", with a count of 2.
    for (size_t at = m_text.find(from); at != std::u16string::npos; at = m_text.find(from, at + to.size())) {
        m_text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

// An index outside the text changes nothing, while a count past the end is cut off there:
// Delete(4, 10) on "abcdef" leaves "abcd" and returns 4.
int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0) {
        m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    }
    return GetLength();
}

int CString::Insert(int index, const char16_t* text) {
    // A negative index inserts at the front, one past the end appends.
    m_text.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), text ? text : u"");
    return GetLength();
}

// The text itself is lengthened with null units, so GetLength() reports at least minLength until
// ReleaseBuffer sets the real length. The pointer holds only until the string is next changed.
char16_t* CString::GetBuffer(int minLength) {
    if (minLength > GetLength()) {
        m_text.resize(static_cast<size_t>(minLength));
    }
    return m_text.data();
}

// A negative length ends the text at its first null unit: after GetBuffer(10) and a write of "abc"
// plus a null, the length becomes 3. Without a null inside the text it keeps its length.
void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        const size_t end = m_text.find(u'\0');
        if (end != std::u16string::npos) {
            m_text.resize(end);
        }
    } else {
        // This can only shorten; a length above the present one is cut back to it.
        m_text.resize(static_cast<size_t>(std::min(newLength, GetLength())));
    }
}

void CString::FormatList(const char16_t* format, const Os::FormatArg* args, size_t count) {
    m_text = Os::FormatText(format ? format : u"", args, count, 1u << 20);
}

BOOL CString::LoadString(UINT id) {
    char16_t buffer[4096];
    const int length = LoadStringW(AfxGetResourceHandle(), id, buffer, 4096);
    // A missing string empties the text, so no earlier content survives a FALSE result. The max
    // keeps a negative length from turning into a huge size_t.
    m_text.assign(buffer, static_cast<size_t>(std::max(length, 0)));
    return length > 0;
}

void AfxFormatStrings(CString& result, const char16_t* format, const char16_t* const* texts, int count) {
    // The result is built apart and assigned last, so format or the texts may point into result
    // itself.
    std::u16string out;
    for (const char16_t* at = format ? format : u""; *at; ++at) {
        // One digit is read, so "%10" is the first text followed by "0". "%%", "%0" and a final
        // "%" are copied as they stand; looking one unit ahead reaches the terminating null at
        // most.
        if (at[0] == u'%' && at[1] >= u'1' && at[1] <= u'9') {
            const int index = at[1] - u'1';
            // A placeholder without a text disappears from the output.
            if (index < count && texts[index]) {
                out += texts[index];
            }
            ++at;
        } else {
            out += *at;
        }
    }
    result = CString(out);
}

void AfxFormatString1(CString& result, UINT id, const char16_t* text1) {
    CString format;
    format.LoadString(id);
    AfxFormatStrings(result, format, &text1, 1);
}

void AfxFormatString2(CString& result, UINT id, const char16_t* text1, const char16_t* text2) {
    CString format;
    format.LoadString(id);
    const char16_t* texts[] = {text1, text2};
    AfxFormatStrings(result, format, texts, 2);
}

// ---- Geometry ----

void CRect::NormalizeRect() {
    // Each axis is put in order by itself: (10, 2, 4, 8) becomes (4, 2, 10, 8).
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
}

BOOL CRect::IntersectRect(const RECT& a, const RECT& b) {
    SetRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    // Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 give left 10 and right 10,
    // which is reset to all zeros.
    if (IsRectEmpty()) {
        SetRectEmpty();
        return FALSE;
    }
    return TRUE;
}

BOOL CRect::UnionRect(const RECT& a, const RECT& b) {
    // An empty rectangle adds nothing: joining (0, 0, 0, 0) with (5, 5, 9, 9) gives the second
    // one, not a rectangle stretched to the origin. Copies are taken because a or b may be this
    // object.
    const CRect first(a);
    const CRect second(b);
    if (first.IsRectEmpty()) {
        *this = second;
    } else if (second.IsRectEmpty()) {
        *this = first;
    } else {
        SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
    }
    return !IsRectEmpty();
}

// ---- Collections ----

IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)

CMapPtrToPtr::CMapPtrToPtr(int) {}

// On a miss, value keeps what the caller had in it.
BOOL CMapPtrToPtr::Lookup(void* key, void*& value) const {
    auto found = m_map.find(key);
    if (found == m_map.end()) {
        return FALSE;
    }
    value = found->second;
    return TRUE;
}

// The walk runs over a copy of the entries, so changing the map meanwhile does not disturb it or
// show up in it. The copy belongs to the map, so a second walk replaces the first.
CMapPtrToPtr::POSITION CMapPtrToPtr::GetStartPosition() const {
    m_walk.assign(m_map.begin(), m_map.end());
    return m_walk.empty() ? 0 : 1;
}

// A position is one more than the index into the copy, with 0 for the end: two entries give
// positions 1, 2, then 0. A position out of range becomes 0 and leaves key and value alone.
void CMapPtrToPtr::GetNextAssoc(POSITION& position, void*& key, void*& value) const {
    if (position == 0 || position > m_walk.size()) {
        position = 0;
        return;
    }
    key = m_walk[position - 1].first;
    value = m_walk[position - 1].second;
    position = position < m_walk.size() ? position + 1 : 0;
}

// ---- Folder search ----

IMPLEMENT_DYNAMIC(CFileFind, CObject)

CFileFind::CFileFind() = default;
CFileFind::~CFileFind() = default;

// Reads the whole listing at once; FindNextFile then only steps through it. "data\*.*" is split
// into folder "data" and pattern "*", while "*.txt" searches the folder ".".
BOOL CFileFind::FindFile(const char16_t* name) {
    Close();
    std::u16string path = name && *name ? std::u16string(name) : std::u16string(u"*");
    std::replace(path.begin(), path.end(), u'\\', u'/');
    const size_t slash = path.rfind(u'/');
    m_folder = slash == std::u16string::npos ? std::u16string(u".") : path.substr(0, slash);
    // The only slash was the leading one, so the folder is the root.
    if (m_folder.empty()) {
        m_folder = u"/";
    }
    std::u16string pattern = slash == std::u16string::npos ? path : path.substr(slash + 1);
    if (pattern == u"*.*") {
        pattern = u"*"; // every name, with a dot or without
    }
    std::vector<Os::FolderEntry> entries;
    if (Os::ListFolder(m_folder, pattern, entries) != 0) {
        return FALSE;
    }
    for (const Os::FolderEntry& entry : entries) {
        // Everything that is not a plain file gets the flag IsDirectory reports.
        m_found.emplace_back(entry.name, entry.kind != Os::FolderEntry::Kind::File);
    }
    return !m_found.empty();
}

// TRUE means that more entries follow, not that this call found one. Three entries give TRUE,
// TRUE, FALSE, and the last is current after that FALSE, so a loop must still handle it.
BOOL CFileFind::FindNextFile() {
    if (m_next >= m_found.size()) {
        return FALSE;
    }
    m_current = m_next++;
    m_have = true;
    return m_next < m_found.size();
}

void CFileFind::Close() {
    m_found.clear();
    m_next = 0;
    m_current = 0;
    m_have = false;
}

// Empty until the first FindNextFile after a successful FindFile.
CString CFileFind::GetFileName() const {
    return m_have ? CString(m_found[m_current].first) : CString();
}

CString CFileFind::GetFilePath() const {
    if (!m_have) {
        return CString();
    }
    // The root already ends in a slash, so joining it the usual way would give "//name".
    return CString(m_folder == u"/" ? u"/" + m_found[m_current].first
                                    : m_folder + u"/" + m_found[m_current].first);
}

BOOL CFileFind::IsDirectory() const {
    return m_have && m_found[m_current].second;
}

BOOL CFileFind::IsDots() const {
    return m_have && (m_found[m_current].first == u"." || m_found[m_current].first == u"..");
}

} // namespace Velmora
