// The module's class records, and AutoPlay refused through the running object table.
#include "Registration.h"

#include "COM/ClassRegistry.h"
#include "COM/RunningObjectTable.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <string>

namespace Velmora {
namespace {

std::u16string Value(const std::u16string& key, const std::u16string& name = u"") {
    Os::RegistryKey k;
    std::u16string text;
    if (Os::RegistryKey::Open(Os::RegistryHive::CurrentUser, u"Software\\Classes\\" + key, k) !=
            Os::RegistryStatus::Success ||
        k.QueryString(name, text) != Os::RegistryStatus::Success) {
        return u"<none>";
    }
    return text;
}

bool Exists(const std::u16string& key) {
    return Os::RegistryStore::ForHive(Os::RegistryHive::CurrentUser).KeyExists(u"Software\\Classes\\" + key);
}

TEST(RegistrationTest, ClassRecordsWithoutScriptSafety) {
    ASSERT_EQ(RegisterReelcraftui(), S_OK);
    const std::u16string control = u"CLSID\\" + GuidText(CLSID_Reelcraftui);
    const std::u16string page = u"CLSID\\" + GuidText(CLSID_ReelcraftuiPropPage);
    EXPECT_EQ(Value(control), u"Reelcraftui Control");
    EXPECT_EQ(Value(control + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_EQ(Value(control + u"\\ProgID"), u"REELCRAFTUI.ReelcraftuiCtrl.1");
    EXPECT_EQ(Value(control + u"\\MiscStatus\\1"), u"131473") << kReelcraftuiMiscStatus;
    EXPECT_EQ(Value(control + u"\\TypeLib"), GuidText(LIBID_REELCRAFTUILib));
    EXPECT_EQ(Value(control + u"\\Version"), u"1.0");
    EXPECT_EQ(Value(u"REELCRAFTUI.ReelcraftuiCtrl.1\\CLSID"), GuidText(CLSID_Reelcraftui));
    EXPECT_EQ(Value(page), u"Reelcraftui Property Page");
    EXPECT_EQ(Value(page + u"\\InprocServer32", u"ThreadingModel"), u"Apartment");
    EXPECT_EQ(Value(u"REELCRAFTUI.ReelcraftuiPropPage.1\\CLSID"), GuidText(CLSID_ReelcraftuiPropPage));
    EXPECT_EQ(Value(u"TypeLib\\" + GuidText(LIBID_REELCRAFTUILib) + u"\\1.0"), u"REELCRAFTUILib");
    std::string server;
    EXPECT_TRUE(FindServerModule(CLSID_Reelcraftui, server));
    EXPECT_FALSE(Exists(control + u"\\Implemented Categories")) << "not declared safe for scripts";
    EXPECT_FALSE(Exists(u"Component Categories"));

    ASSERT_EQ(UnregisterReelcraftui(), S_OK);
    EXPECT_FALSE(Exists(control));
    EXPECT_FALSE(Exists(u"REELCRAFTUI.ReelcraftuiCtrl.1"));
    EXPECT_FALSE(Exists(u"TypeLib\\" + GuidText(LIBID_REELCRAFTUILib)));
    EXPECT_EQ(UnregisterReelcraftui(), S_OK) << "nothing left to remove";
}

class AutoPlayQuery : public IUnknown {
public:
    virtual HRESULT AllowAutoPlay(const char16_t* path, uint32_t type, const char16_t* label, uint32_t serial) = 0;

protected:
    ~AutoPlayQuery() = default;
};

TEST(RegistrationTest, AutoPlayRefusedWhileTheControlLives) {
    {
        AutoPlayRefusal refusal;
        EXPECT_NE(refusal.Cookie(), 0u);
        IUnknown* object = nullptr;
        ASSERT_EQ(GetRunningObject(LIBID_REELCRAFTUILib, &object), S_OK);
        void* query = nullptr;
        ASSERT_EQ(object->QueryInterface(IID_ReelcraftuiAutoPlayQuery, &query), S_OK);
        auto* autoPlay = static_cast<AutoPlayQuery*>(query);
        EXPECT_EQ(autoPlay->AllowAutoPlay(u"E:\\", 0x40, u"DISC", 1), S_FALSE);
        autoPlay->Release();
        object->Release();
    }
    IUnknown* object = nullptr;
    EXPECT_EQ(GetRunningObject(LIBID_REELCRAFTUILib, &object), MK_E_UNAVAILABLE);
    EXPECT_EQ(object, nullptr);
}

} // namespace
} // namespace Velmora
