// The network device client over a database file made of the fuzz input (a damaged or hostile file
// where the machine hive points): the manager's name, the devices, each one's information and
// properties, and the start and end of its event watch.
#include "DevLinkCtl/DevLinkClient.h"

#include "COM/ClassFactory.h"
#include "COM/TaskMemory.h"
#include "FuzzSupport/FuzzInput.h"
#include "FuzzSupport/MachineSetting.h"

#include <filesystem>
#include <string>

extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

using namespace Velmora;

namespace {

std::string gFile;

void FreeTexts(uint32_t count, BSTR* texts) {
    for (uint32_t i = 0; texts != nullptr && i < count; ++i) {
        SysFreeString(texts[i]);
    }
    CoTaskMemFree(texts);
}

void ReadDevice(IDevLinkClient* client, const char16_t* identity) {
    DEVLINK_ITEM_INFO info;
    if (client->GetItemInfo(identity, &info) == S_OK) {
        SysFreeString(info.text1);
        SysFreeString(info.text2);
        SysFreeString(info.text3);
        SysFreeString(info.text4);
    }
    uint32_t count = 0;
    int32_t* ids = nullptr;
    BSTR* values = nullptr;
    if (client->GetItemProperties(identity, &count, &ids, &values) == S_OK) {
        CoTaskMemFree(ids);
        FreeTexts(count, values);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFile = Fuzz::InputPath("fuzz_devlinkctl_file", "media.db", true);
    Fuzz::SetMachineText("fuzz_devlinkctl_file",
                         u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0", u"DatabaseFile",
                         gFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ignored;
    std::filesystem::remove(gFile + "-journal", ignored);
    std::filesystem::remove(gFile + "-wal", ignored);
    if (!Fuzz::WriteInput(gFile, data, size)) {
        return 0;
    }
    IClassFactory* factory = nullptr;
    if (FAILED(
            DllGetClassObject(CLSID_DevLinkClient, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
        return 0;
    }
    IDevLinkClient* client = nullptr;
    factory->CreateInstance(nullptr, IID_IDevLinkClient, reinterpret_cast<void**>(&client));
    factory->Release();
    if (client == nullptr) {
        return 0;
    }
    BSTR name = nullptr;
    if (client->GetManagerName(&name) == S_OK) {
        SysFreeString(name);
    }
    uint32_t count = 0;
    BSTR* identities = nullptr;
    if (client->GetItemList(&count, &identities) == S_OK) {
        for (uint32_t i = 0; identities != nullptr && i < count && i < 16; ++i) {
            if (identities[i] != nullptr) {
                ReadDevice(client, identities[i]);
            }
        }
        FreeTexts(count, identities);
    }
    ReadDevice(client, u"");
    // The watch starts from the file's last event and ends at once.
    if (client->Initialize(nullptr, 0x0F01) == S_OK) {
        client->Close();
    }
    client->Release();
    return 0;
}
