// The fixed drive table: a drive-table source over a table the test owns.
#include "OsDoubles/TestDriveTable.h"

#include <atomic>

namespace Velmora::Os {
namespace {

class FixedDriveTable : public DriveTableSource {
public:
    std::vector<DriveEntry> Drives() override { return *table.load(); }
    std::atomic<const std::vector<DriveEntry>*> table{nullptr};
};

} // namespace

void SetTestDriveTable(const std::vector<DriveEntry>* table) {
    static FixedDriveTable source; // outlives every caller: installed until the process ends
    if (table == nullptr) {
        SetDriveTableSource(nullptr);
        source.table.store(nullptr);
        return;
    }
    source.table.store(table);
    SetDriveTableSource(&source);
}

} // namespace Velmora::Os
