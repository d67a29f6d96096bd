// A channel information folder of a test's own, found through the machine hive's platform values
// ("ChannelInformationPath" the folder, "DeviceID" devices.xml, "MasterChannelInfo" master.xml,
// "ChannelInfo" channels.xml, the template): the files written, the device index empty.
#pragma once

#include "NolmChannelList.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace Velmora::NolmDevices {

inline void MakeChannelFolder(const std::string& folder, const std::string& channels, const std::string& master) {
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                              Os::RegistryStore::Access::ReadWrite);
    ASSERT_EQ(machine.CreateKey(kPlatformKey), Os::RegistryStatus::Success);
    for (const auto& [name, value] :
         {std::pair<const char16_t*, std::u16string>{u"ChannelInformationPath", Os::Utf8ToUtf16(folder + "/")},
          {u"DeviceID", u"devices.xml"},
          {u"MasterChannelInfo", u"master.xml"},
          {u"ChannelInfo", u"channels.xml"}}) {
        ASSERT_EQ(machine.SetValue(kPlatformKey, name, Os::REG_SZ, value.c_str(), (value.size() + 1) * 2),
                  Os::RegistryStatus::Success);
    }
    TestSupport::WriteFileBytes(folder + "/channels.xml", channels);
    TestSupport::WriteFileBytes(folder + "/master.xml", master);
    TestSupport::WriteFileBytes(folder + "/devices.xml", "<chdb></chdb>");
}

} // namespace Velmora::NolmDevices
