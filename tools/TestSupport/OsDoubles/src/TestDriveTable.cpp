// The fixed drive table: a drive-table source over a table the test owns.
#include "OsDoubles/TestDriveTable.h"

#include <atomic>

namespace Velmora::Os {
namespace {

class FixedDriveTable : public DriveTableSource {
public:
    std::vector<DriveEntry> Drives() override {
        const std::vector<DriveEntry>* drives = table.load();
        return drives != nullptr ? *drives : std::vector<DriveEntry>();
    }
    std::atomic<const std::vector<DriveEntry>*> table{nullptr};
};

} // namespace

void SetTestDriveTable(const std::vector<DriveEntry>* table) {
    static FixedDriveTable* source = new FixedDriveTable(); // never destroyed: read until the process ends
    if (table == nullptr) {
        SetDriveTableSource(nullptr);
        return;
    }
    source->table.store(table);
    SetDriveTableSource(source);
}

} // namespace Velmora::Os
