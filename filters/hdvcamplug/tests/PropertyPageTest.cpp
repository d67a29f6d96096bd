// The device's settings page ("Video Settings") from the plug-in's class object, headless under the
// scripted driver: its information, the buttons it opens with for the object's decode settings, a
// choice and Apply, its refusals; the same page in the property frame, with OK and Apply. Each is
// kept as a PNG snapshot.
#include "DeviceTestSupport.h"
#include "HdvCamPlug.h"

#include "COM/ClassRegistry.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "FilterGraphPages/PropertyPages.h"
#include "PageDoubles/PageSiteDouble.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace Velmora::HdvCamPlug {
namespace {

// Control id by which the frame's Apply button is looked up; OK is found by the standard IDOK.
constexpr WORD kApplyButton = 0x3021;

// The object a page edits: decode settings it opens with, and what it was given.
class DecodeSettingsDouble final : public IHdvCamPlugOriginal2 {
public:
    DecodeSettingsDouble(LONG parameter, BOOL deinterlace) : parameter(parameter), deinterlace(deinterlace) {}
    // Both accepted interface ids yield the same pointer, each with a reference added. Any other
    // id nulls the out pointer before failing.
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IHdvCamPlugOriginal2) {
            *object = static_cast<IHdvCamPlugOriginal2*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Counting only: reaching zero deletes nothing, because the tests keep this object on the
    // stack. The count starts at 1 for the test's own hold, so a final 1 shows that every
    // reference the page took was given back.
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetVideoDecodeProperty(LONG* value, BOOL* flag) override {
        *value = parameter;
        *flag = deinterlace;
        return S_OK;
    }
    // Records the call without touching parameter or deinterlace, so a later read still returns
    // the opening values and the tests can compare the exact sequence of applied pairs.
    HRESULT SetVideoDecodeProperty(LONG value, BOOL flag) override {
        given.emplace_back(value, flag);
        return S_OK;
    }

    LONG parameter;
    BOOL deinterlace;
    ULONG references = 1;
    std::vector<std::pair<LONG, BOOL>> given;
};

using SiteDouble = PageDoubles::PageSiteDouble;

// The folder is derived from the address of CoTaskMemFree, so the plug-in must lie beside the
// module that provides that function. No separator is added here; the folder string has to end
// with one.
std::string PluginPath() {
    return ModuleFolderOf(reinterpret_cast<const void*>(&CoTaskMemFree)) + "libhdvcamplug.so";
}

class PropertyPageTest : public ::testing::Test {
protected:
    // Runs before each test. A failed ASSERT leaves SetUp early and gtest skips the test body but
    // still calls TearDown, which is why m_host starts out null.
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_EQ(GetClassObjectFromPath(PluginPath(), CLSID_M2TSDevicePropertyPage, IID_IClassFactory,
                                         reinterpret_cast<void**>(&m_factory.p)),
                  S_OK);
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"HdvCamPlugPageHost";
        // The result is not checked: with two tests in one process the class may be registered
        // already. The assertion on the created window decides whether the host is usable.
        RegisterClassW(&windowClass);
        m_host = CreateWindowExW(0, u"HdvCamPlugPageHost", u"Host", WS_POPUP | WS_VISIBLE, 20, 20, 600, 180, HWND{},
                                 HMENU{}, HINSTANCE{}, nullptr);
        ASSERT_TRUE(m_host);
    }
    void TearDown() override { DestroyWindow(m_host); }

    // EXPECT does not stop the test, so a caller has to check the pointer itself before using the
    // page.
    void NewPage(Held<IPropertyPage>& page) {
        EXPECT_EQ(m_factory->CreateInstance(nullptr, IID_IPropertyPage, page.Out()), S_OK);
    }
    void Look(HWND window, const std::u16string& name) {
        const std::u16string path = m_session.Snapshot(window, name);
        EXPECT_FALSE(path.empty()) << "the snapshot was written";
    }

    UiTestSession m_session;
    Held<IClassFactory> m_factory;
    HWND m_host{};
};

// The page tells its title and size; for decode parameter 3 with de-interlacing it opens with
// "Middle" and the check box checked; choosing "High" tells the site, and Apply gives 7 with the
// check box's state. Without an object, or active already, it refuses.
TEST_F(PropertyPageTest, OpensWithTheObjectsSettingsAndAppliesTheChoice) {
    Held<IPropertyPage> page;
    NewPage(page);
    ASSERT_NE(page.p, nullptr);
    PROPPAGEINFO info{};
    EXPECT_EQ(page->GetPageInfo(nullptr), E_POINTER);
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    // With 64-bit pointers, alignment padding brings the same structure to 48 bytes.
    EXPECT_EQ(info.cb, sizeof(PROPPAGEINFO)); // 28 with 32-bit pointers
    EXPECT_EQ(std::u16string(info.pszTitle), u"Video Settings");
    EXPECT_EQ(info.size.cx, 562);
    EXPECT_EQ(info.size.cy, 123);
    EXPECT_EQ(info.pszDocString, nullptr);
    EXPECT_EQ(info.pszHelpFile, nullptr);
    EXPECT_EQ(info.dwHelpContext, 0u);
    // The title was allocated for the caller, who must free it with the task allocator.
    CoTaskMemFree(info.pszTitle);

    // The rectangle measures 570 - 8 = 562 by 170 - 8 = 162, against the 562 by 123 the page
    // reports.
    const RECT place{8, 8, 570, 170}; // wider than the page tells, so that all of it shows
    EXPECT_EQ(page->Activate(m_host, &place, TRUE), E_UNEXPECTED) << "no object";
    // There is still no object at this point, so E_POINTER shows that the null rectangle is
    // reported ahead of the missing object.
    EXPECT_EQ(page->Activate(m_host, nullptr, TRUE), E_POINTER);
    EXPECT_EQ(page->Deactivate(), E_UNEXPECTED);
    DecodeSettingsDouble settings(3, TRUE);
    IUnknown* objects[] = {&settings};
    EXPECT_EQ(page->SetObjects(1, nullptr), E_POINTER);
    // The array holds one element, so the page must refuse on the count alone, without reading a
    // second entry.
    EXPECT_EQ(page->SetObjects(2, objects), E_UNEXPECTED);
    ASSERT_EQ(page->SetObjects(1, objects), S_OK);
    SiteDouble site;
    ASSERT_EQ(page->SetPageSite(&site), S_OK);
    EXPECT_EQ(page->SetPageSite(&site), E_UNEXPECTED) << "a site is there already";
    ASSERT_EQ(page->Activate(m_host, &place, TRUE), S_OK);
    EXPECT_EQ(page->Activate(m_host, &place, TRUE), E_UNEXPECTED) << "active already";
    // The page's window is a dialog, found as a child of the host by the system's dialog class
    // name.
    HWND dialog = FindWindowExW(m_host, HWND{}, u"#32770", nullptr);
    ASSERT_TRUE(dialog);
    // This style lets keyboard navigation enter the controls of the nested dialog.
    EXPECT_NE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_CONTROLPARENT, 0);
    // Buttons 206, 207 and 208 are "Low", "Middle" and "High", for the parameters 1, 3 and 7; 205
    // is the check box. Parameter 3 therefore checks 207 alone of the three.
    EXPECT_EQ(IsDlgButtonChecked(dialog, 207), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 208), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 206), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 205), BST_CHECKED);
    EXPECT_EQ(page->Show(17), E_INVALIDARG);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    UiTestSession::Pump();
    Look(m_host, u"hdvcamplug_video_settings.png");

    UiScript script(m_session);
    script.Click(GetDlgItem(dialog, 208), 5, 5).Run();
    EXPECT_EQ(IsDlgButtonChecked(dialog, 208), BST_CHECKED);
    // Comparing the whole vector also proves that one choice notifies the site exactly once.
    EXPECT_EQ(site.changes, std::vector<DWORD>{PROPPAGESTATUS_DIRTY});
    EXPECT_EQ(page->IsPageDirty(), S_FALSE) << "the page never calls itself dirty";
    ASSERT_EQ(page->Apply(), S_OK);
    // The 7 comes from the new choice, while TRUE is the check box state left from opening.
    EXPECT_EQ(settings.given, (std::vector<std::pair<LONG, BOOL>>{{7, TRUE}}));
    Look(m_host, u"hdvcamplug_video_settings_high.png");

    ASSERT_EQ(page->Deactivate(), S_OK);
    // site and settings are declared after page and so are destroyed before it. The page has to
    // let go of both here, while they still exist.
    EXPECT_EQ(page->SetPageSite(nullptr), S_OK);
    EXPECT_EQ(page->SetObjects(0, nullptr), S_OK);
    EXPECT_EQ(settings.references, 1u) << "the object is let go";
    EXPECT_EQ(page->Apply(), E_UNEXPECTED);
}

// In the property frame: the page under its title's button; "Low" and Apply give 1, OK after
// "High" gives 7 once more, without the check box.
TEST_F(PropertyPageTest, ThePropertyFrameShowsThePageAndAppliesIt) {
    DWORD cookie = 0;
    // The frame is given only a class id, so the factory must be registered under it before the
    // frame can create the page.
    ASSERT_EQ(CoRegisterClassObject(CLSID_M2TSDevicePropertyPage, m_factory.p, CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    DecodeSettingsDouble settings(7, FALSE);
    IUnknown* objects[] = {&settings};
    // These lambdas search afresh on each call, since no frame exists while the script is being
    // put together. The inner ones copy id because they are evaluated after item or button has
    // returned.
    const auto frame = [] { return FindWindowW(nullptr, u"HDV Properties"); };
    const auto page = [&] { return FindWindowExW(frame(), HWND{}, u"#32770", nullptr); };
    const auto item = [&](int id) { return UiTarget([=] { return GetDlgItem(page(), id); }); };
    const auto button = [&](int id) { return UiTarget([=] { return GetDlgItem(frame(), id); }); };
    UiScript script(m_session);
    // Starts as a failure, so the check for S_OK cannot pass unless the frame call really returned
    // it.
    HRESULT shown = E_FAIL;
    script
        .Call([&] {
            // ASSERT in a lambda leaves only that lambda; the later script steps are not cancelled
            // by it.
            ASSERT_TRUE(frame());
            EXPECT_EQ(IsDlgButtonChecked(page(), 208), BST_CHECKED);
            EXPECT_EQ(IsDlgButtonChecked(page(), 205), BST_UNCHECKED);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame(), kApplyButton))) << "nothing to apply yet";
            Look(frame(), u"hdvcamplug_property_frame.png");
        })
        .Click(item(206), 5, 5)
        .Call([&] { EXPECT_TRUE(IsWindowEnabled(GetDlgItem(frame(), kApplyButton))); })
        .Click(button(kApplyButton), 5, 5)
        .Call([&] {
            EXPECT_EQ(settings.given, (std::vector<std::pair<LONG, BOOL>>{{1, FALSE}}));
            // A successful Apply leaves nothing pending, so the button is disabled again until the
            // next choice.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(frame(), kApplyButton)));
        })
        .Click(item(208), 5, 5)
        .Click(button(IDOK), 5, 5)
        .Run([&] {
            // The frame is modal and this call returns only once it closes, so the steps above
            // must play while it is open, ending with the click on OK.
            shown = OleCreatePropertyFrame(m_host, 0, 0, u"HDV", 1, objects, 1, &CLSID_M2TSDevicePropertyPage, 0, 0,
                                           nullptr);
        });
    EXPECT_EQ(shown, S_OK);
    // OK applies the pending "High" as a second call, after the {1, FALSE} from Apply.
    EXPECT_EQ(settings.given, (std::vector<std::pair<LONG, BOOL>>{{1, FALSE}, {7, FALSE}}));
    EXPECT_EQ(settings.references, 1u);
    EXPECT_FALSE(frame()) << "closed";
    // An object count of zero is refused even though the array itself is valid.
    EXPECT_EQ(OleCreatePropertyFrame(m_host, 0, 0, u"HDV", 0, objects, 1, &CLSID_M2TSDevicePropertyPage, 0, 0, nullptr),
              E_INVALIDARG);
    // Ends the registration made at the start, so that it does not outlast the test's factory.
    CoRevokeClassObject(cookie);
}

} // namespace
} // namespace Velmora::HdvCamPlug
