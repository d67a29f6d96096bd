// The framework's base pieces that need no window: run-time classes (`CObject`, DECLARE_DYNAMIC,
// DECLARE_DYNCREATE, `IsKindOf`, `RUNTIME_CLASS`), `CString` (wide text; `Format` through os's
// printf), the geometry records `CPoint`, `CSize`, `CRect`, the pointer map `CMapPtrToPtr`, the folder
// search `CFileFind` and the exceptions the data exchange throws.
#pragma once

#include "Mfc/MfcExport.h"
#include "os/Format.h"
#include "os/Win32Records.h"
#include "os/Win32Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Velmora {

// Gives classes a hand-made type system: the DECLARE and IMPLEMENT macros give a class one static
// record, linked to its base through a function pointer, and the checked downcast works from these
// records rather than from C++ RTTI. Creatable classes also register themselves during static
// initialization, so that they can be found by name. Text and geometry are plain values: a string
// wraps std::u16string, and points, sizes and rectangles derive from the Win32 records, so they
// can go where those records are expected. The pointer map and the folder search keep the state of
// a walk inside the object, so a start call has to come before the calls that step.
class CObject;

// ---- Run-time classes ----

struct MFC_API CRuntimeClass {
    // The name as spelled in the IMPLEMENT macro, so without a namespace unless one was written
    // there.
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    // Null for IMPLEMENT_DYNAMIC; IMPLEMENT_DYNCREATE puts the class's static CreateObject here.
    CObject* (*m_pfnCreateObject)();
    // A function rather than a pointer to the base's record: that record is a local static built
    // on first use, so linking through its getter needs no initialization order between source
    // files.
    const CRuntimeClass* (*m_pfnGetBaseClass)();

    // A new object of the class (null when the class is not DECLARE_DYNCREATE).
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
    // The class of a name registered by IMPLEMENT_DYNCREATE, or null.
    static const CRuntimeClass* FromName(const char* className);
};

// Registers a creatable class by name (IMPLEMENT_DYNCREATE does it).
struct MFC_API AFX_CLASSINIT {
    // Runs as the constructor of a namespace-scope static, so a lookup by name made from another
    // file's static initializer may come before the class is registered.
    explicit AFX_CLASSINIT(const CRuntimeClass* runtimeClass);
};

// Gives the record of the class named, not of an object's actual class; GetRuntimeClass does that.
// A class without its own DECLARE macro inherits GetThisClass and so answers with its base's
// record.
#define RUNTIME_CLASS(className) (className::GetThisClass())

// Leaves the access at public for whatever follows it in the class, so write the access again
// after the macro. The `override` makes it fail to compile in a class that doesn't derive from
// CObject.
#define DECLARE_DYNAMIC(className)                                                                           \
public:                                                                                                      \
    static const ::Velmora::CRuntimeClass* GetThisClass();                                                   \
    const ::Velmora::CRuntimeClass* GetRuntimeClass() const override;

// CreateObject is public too, because the macro before it has left the access there.
#define DECLARE_DYNCREATE(className)                                                                         \
    DECLARE_DYNAMIC(className)                                                                               \
    static ::Velmora::CObject* CreateObject();

// The local static is built once, on the first call, and every later call returns the same
// address, so a record can stand for its class. GetRuntimeClass is the virtual way to the same
// record, which is how a base pointer reaches the record of the derived class.
#define AFX_IMPLEMENT_RUNTIMECLASS(className, baseClassName, schema, create)                                 \
    const ::Velmora::CRuntimeClass* className::GetThisClass() {                                              \
        static const ::Velmora::CRuntimeClass runtimeClass = {#className, int(sizeof(className)), schema,    \
                                                              create, &baseClassName::GetThisClass};         \
        return &runtimeClass;                                                                                \
    }                                                                                                        \
    const ::Velmora::CRuntimeClass* className::GetRuntimeClass() const {                                     \
        return GetThisClass();                                                                               \
    }

// Defines non-inline members, so it belongs in one source file and not in a header.
#define IMPLEMENT_DYNAMIC(className, baseClassName)                                                          \
    AFX_IMPLEMENT_RUNTIMECLASS(className, baseClassName, 0xFFFF, nullptr)

// Use it inside the class's own namespace with the plain name: the name is pasted into
// `_init_...`, and a qualified one would not form a valid identifier. The class needs a default
// constructor, and whoever calls CreateObject owns the new object.
#define IMPLEMENT_DYNCREATE(className, baseClassName)                                                        \
    ::Velmora::CObject* className::CreateObject() {                                                          \
        return new className;                                                                                \
    }                                                                                                        \
    AFX_IMPLEMENT_RUNTIMECLASS(className, baseClassName, 0xFFFF, &className::CreateObject)                   \
    static const ::Velmora::AFX_CLASSINIT _init_##className(RUNTIME_CLASS(className));

class MFC_API CObject {
public:
    // Virtual so that deleting through a base pointer, as CException::Delete does, runs the
    // derived destructor.
    virtual ~CObject();
    static const CRuntimeClass* GetThisClass();
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
    // Does nothing here; a derived class overrides it to check its own state.
    virtual void AssertValid() const {}

protected:
    // Construction and copying are protected, so a CObject exists only as the base of something
    // and can't be sliced off by copying through a base reference.
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

// The object cast to the class when it is one, else null.
template <class T> T* DynamicDowncast(CObject* object) {
    // T needs its own DECLARE_DYNAMIC. Without it RUNTIME_CLASS(T) is the base's record, the check
    // accepts any object of that base, and the static_cast then yields a pointer to a T that isn't
    // there.
    return object && object->IsKindOf(RUNTIME_CLASS(T)) ? static_cast<T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(className, object) (::Velmora::DynamicDowncast<className>(object))
// No check at run time: the caller must already know the object's class. A null pointer stays
// null.
#define STATIC_DOWNCAST(className, object) (static_cast<className*>(object))

// ---- Exceptions ----

class MFC_API CException : public CObject {
    DECLARE_DYNAMIC(CException)
public:
    // The exception must have been made with new, and must not be touched after this call.
    void Delete() { delete this; }
};
// What a failed data exchange throws, after it told the user why.
class MFC_API CUserException : public CException {
    DECLARE_DYNAMIC(CUserException)
};
[[noreturn]] MFC_API void AfxThrowUserException();

// ---- Text ----

class MFC_API CString {
public:
    CString() = default;
    // A null pointer gives an empty string, as it does in assignment and comparison.
    CString(const char16_t* text) : m_text(text ? text : u"") {}
    // Copies exactly `length` units, NULs included, so `text` must have that many. A negative
    // length turns into a huge size_t and throws std::length_error.
    CString(const char16_t* text, int length) : m_text(text, static_cast<size_t>(length)) {}
    CString(std::u16string_view text) : m_text(text) {}
    CString(const std::u16string& text) : m_text(text) {}
    CString(char16_t unit, int repeat = 1) : m_text(static_cast<size_t>(repeat), unit) {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    // Throws std::out_of_range for a negative index and for one equal to the length: in a string
    // of 3 units, 0 to 2 are valid and the closing NUL can't be read this way.
    char16_t GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }
    void SetAt(int index, char16_t unit) { m_text.at(static_cast<size_t>(index)) = unit; }
    char16_t operator[](int index) const { return GetAt(index); }
    // The pointer belongs to the string and holds only until the string is changed or destroyed.
    operator const char16_t*() const { return m_text.c_str(); }
    const char16_t* GetString() const { return m_text.c_str(); }
    const std::u16string& Str() const { return m_text; }

    CString& operator=(const char16_t* text) {
        m_text = text ? text : u"";
        return *this;
    }
    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(const char16_t* text) {
        if (text)
            m_text += text;
        return *this;
    }
    CString& operator+=(char16_t unit) {
        m_text += unit;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend CString operator+(const CString& a, const char16_t* b) { return a + CString(b); }
    friend CString operator+(const char16_t* a, const CString& b) { return CString(a) + b; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    // Null compares equal to an empty string.
    friend bool operator==(const CString& a, const char16_t* b) { return a.m_text == (b ? b : u""); }
    // Orders by UTF-16 code unit, not by language or case, which is enough for a key in a sorted
    // container.
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

    int Compare(const char16_t* text) const;
    int CompareNoCase(const char16_t* text) const;
    int Find(char16_t unit, int start = 0) const;
    int Find(const char16_t* text, int start = 0) const;
    int ReverseFind(char16_t unit) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first, int count = -1) const;
    void MakeUpper();
    void MakeLower();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    int Replace(const char16_t* old, const char16_t* replacement);
    int Delete(int index, int count = 1);
    int Insert(int index, const char16_t* text);
    // A buffer of at least `minLength` units; ReleaseBuffer takes its length up to the first NUL
    // (or `newLength`).
    char16_t* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

    // The text of the format (os's printf rules) with the arguments.
    template <class... Args> void Format(const char16_t* format, const Args&... args) {
        // The extra zero keeps the array from having no elements when there are no arguments. It
        // isn't counted: two arguments make three entries, and 2 is passed on.
        const Os::FormatArg list[] = {Os::FormatArg(args)..., Os::FormatArg(0)};
        FormatList(format, list, sizeof...(Args));
    }
    void FormatList(const char16_t* format, const Os::FormatArg* args, size_t count);
    // The string of the id from the current resource module; FALSE (and empty) when it has none.
    BOOL LoadString(UINT id);

private:
    std::u16string m_text;
};

// "%1" .. "%9" of `format` replaced by the texts (AfxFormatString1 and AfxFormatString2).
MFC_API void AfxFormatStrings(CString& result, const char16_t* format, const char16_t* const* texts,
                              int count);
MFC_API void AfxFormatString1(CString& result, UINT id, const char16_t* text1);
MFC_API void AfxFormatString2(CString& result, UINT id, const char16_t* text1, const char16_t* text2);

// ---- Geometry ----

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(SIZE size) : SIZE(size) {}
    bool operator==(const CSize& other) const { return cx == other.cx && cy == other.cy; }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int xValue, int yValue) : POINT{xValue, yValue} {}
    CPoint(POINT point) : POINT(point) {}
    // From a mouse message's lParam: the low and high words as signed numbers.
    explicit CPoint(LPARAM lParam)
        : POINT{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)} {}
    void Offset(int dx, int dy) {
        x += dx;
        y += dy;
    }
    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    CPoint operator+(const CSize& size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(const CSize& size) const { return CPoint(x - size.cx, y - size.cy); }
    // The difference of two points is a size: (10, 7) - (4, 2) gives 6 by 5. Adding that size to
    // the second point gives the first again.
    CSize operator-(const CPoint& other) const { return CSize(x - other.x, y - other.y); }
};

// The right and bottom edges lie outside the rectangle, so the width is a plain difference: left
// 10 and right 20 cover the 10 columns 10 to 19.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // The division rounds toward zero: edges 0 and 5 give 2, and edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Counts reversed edges as empty too, while IsRectNull wants four zeros: (5, 5, 5, 5) is empty
    // but not null.
    BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
    BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // A point on the left or top edge is inside, one on the right or bottom edge isn't, so
    // adjoining rectangles never both claim a point. A rectangle with reversed edges contains
    // nothing.
    BOOL PtInRect(POINT point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    void SetRect(int l, int t, int r, int b) {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(POINT point) { OffsetRect(point.x, point.y); }
    // Moves each side, so the width grows by twice dx: (10, 10, 20, 20) inflated by 2 and 2
    // becomes (8, 8, 22, 22), 14 wide.
    void InflateRect(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    // Nothing stops the edges from crossing: left 10 and right 20 deflated by 6 become 16 and 14,
    // a width of -2 that IsRectEmpty reports as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    MFC_API void NormalizeRect();
    MFC_API BOOL IntersectRect(const RECT& a, const RECT& b);
    MFC_API BOOL UnionRect(const RECT& a, const RECT& b);
    bool operator==(const CRect& other) const {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    // Points at this rectangle itself, so a function that fills a RECT through it changes the
    // CRect in place.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};

// ---- Collections ----

// Pointer keys to pointer values, with the block size of the framework's map (kept, unused).
class MFC_API CMapPtrToPtr : public CObject {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    using POSITION = size_t;
    explicit CMapPtrToPtr(int blockSize = 10);
    int GetCount() const { return static_cast<int>(m_map.size()); }
    BOOL IsEmpty() const { return m_map.empty(); }
    BOOL Lookup(void* key, void*& value) const;
    void SetAt(void* key, void* value) { m_map[key] = value; }
    // Adds the key with a null value when it is missing, so even a read can grow the map; use
    // Lookup to ask whether a key is there.
    void*& operator[](void* key) { return m_map[key]; }
    BOOL RemoveKey(void* key) { return m_map.erase(key) != 0; }
    // Drops the entries only: the map doesn't own what its keys and values point to.
    void RemoveAll() { m_map.clear(); }
    // Visits the pairs: a POSITION of 0 ends the walk.
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& position, void*& key, void*& value) const;

private:
    std::unordered_map<void*, void*> m_map;
    // Mutable because the walk's methods are const. There is one list per map, so walks of the
    // same map share it.
    mutable std::vector<std::pair<void*, void*>> m_walk;
};

// ---- Folder search ----

class MFC_API CFileFind : public CObject {
    DECLARE_DYNAMIC(CFileFind)
public:
    CFileFind();
    ~CFileFind() override;
    // Starts a search of "folder/pattern" (the pattern may hold * and ?; "\" reads as "/"). FALSE when
    // nothing matches.
    BOOL FindFile(const char16_t* name = nullptr);
    // Moves to the next match; FALSE when the one reached is the last.
    BOOL FindNextFile();
    void Close();
    // FindNextFile's FALSE still comes with a match, so a loop reads the name after each call and
    // tests the result last: with two matches the calls give TRUE, then FALSE, and both names have
    // to be handled.
    CString GetFileName() const;
    CString GetFilePath() const;
    CString GetRoot() const { return CString(m_folder); }
    BOOL IsDirectory() const;
    BOOL IsDots() const;

private:
    std::u16string m_folder;
    std::vector<std::pair<std::u16string, bool>> m_found;
    size_t m_next = 0;
    size_t m_current = 0;
    bool m_have = false;
};

} // namespace Velmora
