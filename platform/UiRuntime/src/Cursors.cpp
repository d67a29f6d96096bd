// The system cursors and the cursor shown.
#include "UiRuntime/Cursors.h"

#include "HandleTable.h"
#include "Icons.h"
#include "WindowTree.h"

#include <array>
#include <atomic>
#include <mutex>

namespace Velmora {

namespace Ui {

namespace {

// The id is what LoadCursorW compares with the requested name; the hot spot goes into the Icon
// made for the entry.
struct SystemCursor {
    WORD id;
    POINT hotSpot;
};
// An entry's position is also its index in SystemCursorHandle, so both follow any change to this
// table.
constexpr std::array<SystemCursor, 16> kSystemCursors = {{
    {32512, {0, 0}},   // IDC_ARROW
    {32513, {16, 16}}, // IDC_IBEAM
    {32514, {16, 16}}, // IDC_WAIT
    {32515, {16, 16}}, // IDC_CROSS
    {32516, {16, 0}},  // IDC_UPARROW
    {32640, {16, 16}}, // IDC_SIZE
    {32641, {16, 16}}, // IDC_ICON
    {32642, {16, 16}}, // IDC_SIZENWSE
    {32643, {16, 16}}, // IDC_SIZENESW
    {32644, {16, 16}}, // IDC_SIZEWE
    {32645, {16, 16}}, // IDC_SIZENS
    {32646, {16, 16}}, // IDC_SIZEALL
    {32648, {16, 16}}, // IDC_NO
    {32649, {5, 0}},   // IDC_HAND
    {32650, {0, 0}},   // IDC_APPSTARTING
    {32651, {0, 0}},   // IDC_HELP
}};

// The first call makes the handles for the whole table and later calls only index it, so one id
// gives the same handle each time. The index isn't checked and must be below
// kSystemCursors.size().
uint32_t SystemCursorHandle(size_t index) {
    static std::array<uint32_t, kSystemCursors.size()>* handles = [] {
        auto* made = new std::array<uint32_t, kSystemCursors.size()>;
        for (size_t i = 0; i < kSystemCursors.size(); ++i) {
            auto cursor = std::make_shared<Icon>(kSystemCursors[i].id, kSystemCursors[i].hotSpot);
            // This flag makes DestroyCursor report success without removing the handle, which the
            // static array goes on handing out.
            cursor->shared = true;
            cursor->width = 32;
            cursor->height = 32;
            (*made)[i] = HandleTable::Instance().Add(cursor);
        }
        // The array is never freed, so calls during process shutdown can still read it.
        return made;
    }();
    return (*handles)[index];
}

// Holds a handle value for the whole process, not per thread; 0 means no cursor.
std::atomic<uint32_t> g_cursor{0};
// GetCursorInfo counts 0 and above as showing. From 0, two hides reach -2, and two shows are
// needed to bring the cursor back.
std::atomic<int> g_showCount{0};

} // namespace

} // namespace Ui

// A module's picture is looked up only with an instance, and a system cursor only without one, so
// a name missing from a module doesn't fall back to the table.
HCURSOR LoadCursorW(HINSTANCE instance, const char16_t* name) {
    if (instance) {
        if (const uint32_t cursor = Ui::LoadModulePicture(instance, name, true)) {
            return HCURSOR(cursor);
        }
    }
    if (!instance && IS_INTRESOURCE(name)) {
        // IS_INTRESOURCE has established that the pointer is really a 16-bit number, so the cast
        // loses nothing: a pointer value of 32513 finds the second entry.
        auto id = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
        for (size_t i = 0; i < Ui::kSystemCursors.size(); ++i) {
            if (Ui::kSystemCursors[i].id == id) {
                return HCURSOR(Ui::SystemCursorHandle(i));
            }
        }
    }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return HCURSOR();
}

HCURSOR SetCursor(HCURSOR cursor) {
    // A null cursor skips the lookup and is stored as "no cursor". An unknown handle leaves the
    // current cursor in place and returns it, so only the last error tells the failure.
    if (cursor && !Ui::HandleTable::Instance().Find(cursor.Value(), Ui::ObjectKind::Icon)) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return HCURSOR(Ui::g_cursor.load());
    }
    return HCURSOR(Ui::g_cursor.exchange(cursor.Value()));
}

HCURSOR GetCursor() {
    return HCURSOR(Ui::g_cursor.load());
}

int ShowCursor(BOOL show) {
    // The new count is returned, not the previous one: the first hide from 0 answers -1.
    return show ? ++Ui::g_showCount : --Ui::g_showCount;
}

BOOL DestroyCursor(HCURSOR cursor) {
    auto icon = Ui::HandleTable::Instance().FindAs<Ui::Icon>(cursor.Value(), Ui::ObjectKind::Icon);
    if (!icon) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    if (!icon->shared) {
        // The current cursor is cleared before its handle goes, so that GetCursor doesn't return a
        // removed handle.
        if (Ui::g_cursor.load() == cursor.Value()) {
            Ui::g_cursor = 0;
        }
        Ui::HandleTable::Instance().Remove(cursor.Value());
    }
    return TRUE; // the system cursors are shared and stay
}

BOOL GetCursorInfo(CURSORINFO* info) {
    if (!info || info->cbSize != sizeof(CURSORINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->hCursor = GetCursor();
    // Showing takes both a count of at least 0 and a cursor that is set.
    info->flags = Ui::g_showCount.load() >= 0 && info->hCursor ? UINT{CURSOR_SHOWING} : 0u;
    info->ptScreenPos = Ui::CursorPosition();
    return TRUE;
}

WORD SystemCursorId(HCURSOR cursor) {
    auto icon = Ui::HandleTable::Instance().FindAs<Ui::Icon>(cursor.Value(), Ui::ObjectKind::Icon);
    // 0 also stands for a handle that names no icon.
    return icon ? icon->systemId : 0;
}

} // namespace Velmora
