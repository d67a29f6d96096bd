// The TV device object over a TV platform installed in the test's folders: the per-device list of the
// tuner holds the installation's channels; without the channel file the object has no channel
// information.
#include "NolmChannelInfo.h"
#include "NolmChannelList.h"
#include "NolmTvDeviceObject.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassFactory.h"
#include "SimTvPlatform/SimTvPlatform.h"
#include "TestSupport/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

// Runs one test body twice in the same process, first over a simulated platform with its channel
// file and then over one without. Each pass points the registry variable at a new scratch folder
// before it installs the platform, then describes a tuner in a property bag and hands that bag to
// a device object from the module's class factory. The core manager is declared outside the loop,
// so the second pass works with the one made in the first. Only the first pass goes on to search
// the opened device and compare the channels found.
extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

namespace Velmora::NolmDevices::PlatformTesting {
namespace {

// Never called: only its address is used, as the first argument of CreateObjectFromLibrary.
void CoreAnchor() {}

constexpr char16_t kDeviceName[] = u"{DB898EE6-595C-452F-993B-2E21C3AE49CA} Tuner A";

TEST(TvPlatform, TheTunersOwnListHoldsTheInstalledChannelsAndWithoutTheChannelFileThereIsNoInformation) {
    // The process's registry folder is given back for the tests after this one.
    struct RegistryBack {
        // The variable has to be set before the test starts, since a std::string cannot be built
        // from the null that getenv returns for an unset name. The destructor puts the value back
        // even when a failed ASSERT leaves the test early.
        std::string folder = std::getenv("VELMORA_REGISTRY_DIR");
        ~RegistryBack() { setenv("VELMORA_REGISTRY_DIR", folder.c_str(), 1); }
    } registryBack;
    NolmRef<INolmCsManager> core;
    for (const bool channelFile : {true, false}) {
        SCOPED_TRACE(channelFile ? "installed" : "no channel file");
        const std::string folder = TestSupport::MakeScratchFolder(channelFile ? "platform" : "nochannels");
        setenv("VELMORA_REGISTRY_DIR", folder.c_str(), 1);
        SimTvPlatform::SimTvPlatform platform;
        if (!channelFile) {
            platform.WithoutChannelFile();
        }
        const SimTvPlatform::SimTvPlatform::Installed installed = platform.Install(folder + "/wyra");
        if (!core) {
            ASSERT_EQ(CreateObjectFromLibrary(reinterpret_cast<const void*>(&CoreAnchor), u"Nolm.dll",
                                              CLSID_NolmManager, nullptr, 0, IID_INolmCsManager, core.Out()),
                      S_OK);
            ASSERT_EQ(core->Initialize(0, 4, 0, 0), S_OK);
        }
        NolmRef<INolmMedia> source;
        ASSERT_EQ(core->CreateObject(1, IID_INolmMedia, source.Out()), S_OK);
        source->PutProperty(NOLM_PROPERTY_MEDIA_KIND, IntegerValue(NOLM_MEDIA_TV_TUNER));
        VARIANT name = TextValue(kDeviceName);
        source->PutProperty(NOLM_PROPERTY_DEVICE_ID, name);
        // The VARIANT's text stays the test's own after the put, so it is cleared here.
        VariantClear(&name);
        NolmRef<IClassFactory> factory;
        ASSERT_EQ(DllGetClassObject(CLSID_NolmTvDeviceObject, IID_IClassFactory, factory.Out()), S_OK);
        NolmRef<INolmObject> device;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_INolmObject, device.Out()), S_OK);
        ASSERT_EQ(static_cast<CNolmTvDeviceObject*>(device.Get())->SetObjectSource(IID_INolmMedia, source.Get()),
                  S_OK);
        // Without channel information the open itself fails, so there is no list to search and the
        // pass ends here.
        if (!channelFile) {
            EXPECT_EQ(device->OpenObject(0), NOLM_E_NO_CHANNEL_INFO);
            continue;
        }
        ASSERT_EQ(device->OpenObject(0), S_OK);
        NolmRef<INolmMedia> filter;
        ASSERT_EQ(core->CreateObject(1, IID_INolmMedia, filter.Out()), S_OK);
        filter->PutProperty(NOLM_PROPERTY_ITEM_FILTER, IntegerValue(1312));
        filter->PutProperty(kListModeProperty, IntegerValue(kListPerDevice));
        NolmRef<INolmContainer> channels;
        ASSERT_EQ(static_cast<CNolmTvDeviceObject*>(device.Get())
                      ->FindItem(IID_INolmMedia, filter.Get(), 0, IID_INolmContainer, channels.Out()),
                  S_OK);
        LONG count = 0;
        ASSERT_EQ(channels->GetItemCount(&count), S_OK);
        std::vector<std::pair<std::u16string, LONG>> heard;
        for (LONG i = 0; i < count; ++i) {
            NolmRef<INolmItem> channel;
            ASSERT_EQ(channels->GetItem(i, IID_INolmItem, channel.Out()), S_OK);
            VARIANT caption;
            VARIANT band;
            VariantInit(&caption);
            VariantInit(&band);
            EXPECT_EQ(channel->GetProperty(kChannelNameProperty, &caption), S_OK);
            EXPECT_EQ(channel->GetProperty(11149, &band), S_OK);
            // A caption that is not text becomes "?", which shows up as a mismatch below instead
            // of reading the wrong union member as a pointer.
            heard.emplace_back(caption.vt == VT_BSTR ? caption.bstrVal : u"?", band.lVal);
            VariantClear(&caption);
        }
        // The vectors compare in order, so both the channels and their sequence must match.
        EXPECT_EQ(heard, (std::vector<std::pair<std::u16string, LONG>>{{u"TV 1", 0x21}, {u"VIDEO 1", 0x22}}));
        device->CloseObject();
    }
}

} // namespace
} // namespace Velmora::NolmDevices::PlatformTesting
