/*
 * Enumerates the display monitors into one static table and answers both queries from it. Each
 * query calls Build first, which returns at once while `built` is set. Invalidation clears just
 * that flag, so the old records stay until the next query replaces them.
 */
#include "controls/PKRMonitors.h"

#include "UiRuntime/Metrics.h"

#include <cstdint>
#include <vector>

namespace Velmora {

namespace {

struct MonitorTable {
    bool built = false;
    std::vector<PKRMonitorInfo> records;
    int primary = -1;
    SIZE largest{0, 0};
};

MonitorTable& Table() {
    static MonitorTable table;
    return table;
}

BOOL CollectMonitor(HMONITOR monitor, HDC dc, RECT* rect, LPARAM data) {
    auto* records = reinterpret_cast<std::vector<PKRMonitorInfo>*>(data);
    if (!monitor || !rect) {
        // FALSE ends the enumeration and makes it fail, so Build leaves the table unbuilt and the
        // next query tries again.
        return FALSE;
    }
    PKRMonitorInfo record;
    record.monitor = monitor;
    record.dc = dc;
    record.rect = *rect;
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    // If this call fails, the record keeps the callback's rectangle, an empty work area and
    // primary false.
    if (GetMonitorInfoW(monitor, &info)) {
        record.primary = info.dwFlags == MONITORINFOF_PRIMARY;
        record.rect = info.rcMonitor;
        record.work = info.rcWork;
        record.device = info.szDevice;
    }
    records->push_back(record);
    return TRUE;
}

// The whole enumeration is the table: a monitor count that disagrees with it (mirrored displays)
// does not make the build fail.
bool Build() {
    MonitorTable& table = Table();
    if (table.built) {
        return true;
    }
    table.records.clear();
    table.primary = -1;
    table.largest = {0, 0};
    std::vector<PKRMonitorInfo> records;
    if (!EnumDisplayMonitors(nullptr, nullptr, &CollectMonitor, reinterpret_cast<LPARAM>(&records))) {
        return false;
    }
    int64_t largestArea = -1;
    for (size_t i = 0; i < records.size(); ++i) {
        const PKRMonitorInfo& record = records[i];
        const int64_t width = record.rect.right - record.rect.left;
        const int64_t height = record.rect.bottom - record.rect.top;
        const int64_t area = width * height;
        // Equal areas go to the primary monitor: with a 1920 x 1080 secondary first and a 1080 x
        // 1920 primary second, both 2073600, the size becomes 1080 x 1920.
        if (i == 0 || area > largestArea || (area == largestArea && record.primary)) {
            largestArea = area;
            table.largest = {static_cast<int32_t>(width), static_cast<int32_t>(height)};
        }
        if (record.primary) {
            table.primary = static_cast<int>(i);
        }
    }
    table.records = std::move(records);
    table.built = true;
    return true;
}

} // namespace

bool PKRGetPrimaryMonitorInfo(PKRMonitorInfo* info) {
    if (!info || !Build()) {
        return false;
    }
    const MonitorTable& table = Table();
    // The index is still -1 when no record was flagged as primary; *info is then left untouched.
    if (table.primary < 0) {
        return false;
    }
    *info = table.records[static_cast<size_t>(table.primary)];
    return true;
}

bool PKRGetLargestMonitorSize(SIZE* size) {
    if (!size) {
        return false;
    }
    Build();
    *size = Table().largest;
    return true;
}

void PKRInvalidateMonitorTable() {
    Table().built = false;
}

} // namespace Velmora
