// Test drives of the picker's tests: C: and D: stand for scratch folders while a test runs.
#pragma once

#include "OsDoubles/TestDriveTable.h"
#include "TestSupport/ScratchFolder.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Velmora {

class PkrDrivesTest : public testing::Test {
protected:
    void SetUp() override {
        cRoot = TestSupport::MakeScratchFolder("drive-c");
        dRoot = TestSupport::MakeScratchFolder("drive-d");
        drives = {Os::DriveEntry(u'C', Os::Utf8ToUtf16(cRoot), Os::DriveEntry::Kind::Fixed, u"/dev/sda1",
                                 0x00AB1234, u"SYSTEM"),
                  Os::DriveEntry(u'D', Os::Utf8ToUtf16(dRoot), Os::DriveEntry::Kind::Removable, u"/dev/sdb1",
                                 0, u""),
                  Os::DriveEntry(u'E', u"", Os::DriveEntry::Kind::Optical, u"/dev/sr0")};
        Os::SetTestDriveTable(&drives);
    }
    void TearDown() override { Os::SetTestDriveTable(nullptr); }

    std::string cRoot;
    std::string dRoot;
    std::vector<Os::DriveEntry> drives;
};

} // namespace Velmora
