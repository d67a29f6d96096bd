// The splitter's three property pages from its library, headless under the scripted driver: each
// opens with what the splitter's settings interface holds, edits only its working copy as the user
// changes the controls, and writes it back on Apply; the three in the property frame over the
// splitter itself. Each is kept as a PNG snapshot.
#include "tsdemux_x/MPEG2TSSplitter.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/FilterRegistration.h"
#include "COM/ModuleLoader.h"
#include "COM/TaskMemory.h"
#include "CommonControls/Controls.h"
#include "CommonControls/Dialogs.h"
#include "FilterGraphPages/PropertyPages.h"
#include "PageDoubles/PageSiteDouble.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Velmora {
namespace {

// The settings interface of a splitter: what a page opens with, and what Apply gave it.
class SplitterDouble final : public IMPEG2TSSplitter {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IMPEG2TSSplitter) {
            *object = static_cast<IMPEG2TSSplitter*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetVideoInfo(MPEG2TSVideoInfo* info) override {
        *info = video;
        return S_OK;
    }
    HRESULT SetVideoInfo(const MPEG2TSVideoInfo* info) override {
        video = *info;
        ++writes;
        return S_OK;
    }
    HRESULT GetAudioHeader(DWORD* header) override {
        *header = audio;
        return S_OK;
    }
    HRESULT SetAudioHeader(const DWORD* header) override {
        audio = *header;
        ++writes;
        return S_OK;
    }
    HRESULT SetNotifyFlags(DWORD value) override {
        flags = value;
        ++writes;
        return S_OK;
    }
    HRESULT GetNotifyFlags(DWORD* value) override {
        *value = flags;
        return S_OK;
    }
    HRESULT GetStreamInfo(MPEG2TSStreamInfo* info) override {
        *info = stream;
        return S_OK;
    }

    ULONG references = 1;
    int writes = 0;
    DWORD flags = TSF_NOTIFY_DIT;
    MPEG2TSStreamInfo stream{};
    MPEG2TSVideoInfo video{};
    DWORD audio = 0;
};

// An object without the settings interface.
class PlainObject final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        *object = iid == IID_IUnknown ? this : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
};

using SiteDouble = PageDoubles::PageSiteDouble;

std::u16string TextOf(HWND window) {
    char16_t text[400] = {};
    GetWindowTextW(window, text, 400);
    return text;
}

std::u16string ItemText(HWND list, int item) {
    char16_t text[100] = {};
    SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
    return text;
}

int SelectionOf(HWND list) {
    return static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
}

class PropertyPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.lpszClassName = u"TsDemuxPageHost";
        RegisterClassW(&windowClass);
        m_host = CreateWindowExW(0, u"TsDemuxPageHost", u"Host", WS_POPUP | WS_VISIBLE, 20, 20, 400, 260,
                                 HWND{}, HMENU{}, HINSTANCE{}, nullptr);
        ASSERT_TRUE(m_host);
    }
    void TearDown() override {
        if (m_page != nullptr) {
            m_page->Deactivate();
            m_page->SetPageSite(nullptr);
            m_page->SetObjects(0, nullptr);
            m_page->Release();
        }
        DestroyWindow(m_host);
    }

    // The page of `clsid` from the library, given `object` and the site, shown in the host; its dialog.
    HWND Open(REFCLSID clsid, IUnknown* object, const std::u16string& title) {
        IClassFactory* factory = nullptr;
        EXPECT_EQ(GetClassObjectFromPath(TSDEMUX_MODULE, clsid, IID_IClassFactory,
                                         reinterpret_cast<void**>(&factory)),
                  S_OK);
        if (factory == nullptr) {
            return HWND{};
        }
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&m_page)),
                  S_OK);
        factory->Release();
        if (m_page == nullptr) {
            return HWND{};
        }
        PROPPAGEINFO info{};
        EXPECT_EQ(m_page->GetPageInfo(&info), S_OK);
        EXPECT_EQ(std::u16string(info.pszTitle), title);
        CoTaskMemFree(info.pszTitle);
        PlainObject plain;
        IUnknown* wrong[] = {&plain};
        EXPECT_EQ(m_page->SetObjects(1, wrong), E_NOINTERFACE) << "no settings interface";
        IUnknown* objects[] = {object};
        EXPECT_EQ(m_page->SetObjects(1, objects), S_OK);
        EXPECT_EQ(m_page->SetPageSite(&m_site), S_OK);
        const RECT place{6, 6, 394, 254};
        EXPECT_EQ(m_page->Activate(m_host, &place, TRUE), S_OK);
        UiTestSession::Pump();
        return FindWindowExW(m_host, HWND{}, u"#32770", nullptr);
    }
    void Look(const std::u16string& name) {
        UiTestSession::Pump();
        EXPECT_FALSE(m_session.Snapshot(m_host, name).empty()) << "the snapshot was written";
    }
    // Focuses `control` and, for an edit, selects all of its text.
    static void FocusAll(HWND control) {
        SetFocus(control);
        SendMessageW(control, EM_SETSEL, 0, -1);
    }

    UiTestSession m_session;
    HWND m_host{};
    // The objects a page is given live as long as the test, after the page is let go.
    SplitterDouble m_splitter;
    SplitterDouble m_other;
    IPropertyPage* m_page = nullptr;
    SiteDouble m_site;
};

// The flags page: the flag word's boxes, the PIDs, and a camcorder's own stream ("TSMV") as NTSC, LP
// and slow play. A click on a flag inverts its bit, one on "Broadcast" changes nothing; Apply gives
// the flags. A stream without the registration leaves the three fields empty.
TEST_F(PropertyPagesTest, TheFlagsPageShowsTheStreamAndAppliesTheFlags) {
    SplitterDouble& splitter = m_splitter;
    splitter.stream = {0x100, 0x810, 0x814, 0, 1, 1, 5, 0};
    const HWND dialog = Open(CLSID_TsDemuxPropertyPage, &splitter, u"Property");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1013), BST_CHECKED) << "Notify DIT";
    for (const int id : {1014, 1042, 1041, 1021, 1022, 1023, 1024, 1038, 1039}) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, id), BST_UNCHECKED) << id;
    }
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1048)), u"PMT: 0x100\r\nVideo: 0x810\r\nAudio: 0x814");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1046), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1047), BST_CHECKED);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1000)), u"NTSC");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1044)), u"LP");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1045)), u"Slow");
    EXPECT_TRUE(m_site.changes.empty()) << "opening changes nothing";
    Look(u"tsdemux_x_property_page.png");

    UiScript script(m_session);
    script.Click(GetDlgItem(dialog, 1014), 4, 4).Click(GetDlgItem(dialog, 1046), 4, 4).Run();
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1014), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1046), BST_UNCHECKED) << "Broadcast shows the stream";
    EXPECT_EQ(m_site.changes, std::vector<DWORD>{PROPPAGESTATUS_DIRTY});
    EXPECT_EQ(splitter.writes, 0) << "only Apply writes";
    EXPECT_EQ(m_page->IsPageDirty(), S_OK);
    ASSERT_EQ(m_page->Apply(), S_OK);
    EXPECT_EQ(splitter.flags, TSF_PARSE_INPUT | TSF_NOTIFY_DIT);
    EXPECT_EQ(m_page->IsPageDirty(), S_FALSE);

    TearDown();
    m_page = nullptr;
    SetUp();
    SplitterDouble& broadcast = m_other;
    broadcast.stream = {0x100, 0x810, 0x814, 1, 0, 1, 5, 1};
    const HWND other = Open(CLSID_TsDemuxPropertyPage, &broadcast, u"Property");
    ASSERT_TRUE(other);
    EXPECT_EQ(IsDlgButtonChecked(other, 1046), BST_CHECKED);
    for (const int id : {1000, 1044, 1045}) {
        EXPECT_EQ(TextOf(GetDlgItem(other, id)), u"") << id;
    }
}

// The video page: the lists at the preset's profile, level, aspect and frame rate, the numbers, the
// intra matrix shown while it is loaded. "???" changes nothing; a typed width and a matrix of three
// numbers (the rest 0) and "HL" are applied; a click on LNIQM shows the stored non-intra matrix.
TEST_F(PropertyPagesTest, TheVideoPageEditsThePresetAndFillsAShortMatrixWithZeros) {
    SplitterDouble& splitter = m_splitter;
    splitter.video.profile = 4;
    splitter.video.level = 6;
    splitter.video.aspectRatio = 3;
    splitter.video.frameRateCode = 4;
    splitter.video.width = 1440;
    splitter.video.height = 1080;
    splitter.video.bitRate = 25000000;
    splitter.video.vbvBytes = 7340032;
    splitter.video.loadIntraMatrix = 1;
    std::memset(splitter.video.intraMatrix, 8, 64);
    splitter.video.intraMatrix[63] = 0x53;
    std::memset(splitter.video.nonIntraMatrix, 16, 64);
    const HWND dialog = Open(CLSID_TsDemuxVideoPropertyPage, &splitter, u"Video Info");
    ASSERT_TRUE(dialog);
    EXPECT_EQ(SelectionOf(GetDlgItem(dialog, 1015)), 3) << "MP";
    EXPECT_EQ(SelectionOf(GetDlgItem(dialog, 1016)), 1) << "H-14";
    EXPECT_EQ(ItemText(GetDlgItem(dialog, 1020), SelectionOf(GetDlgItem(dialog, 1020))),
              u"0.7031 - 16:9, 625 line");
    EXPECT_EQ(ItemText(GetDlgItem(dialog, 1019), SelectionOf(GetDlgItem(dialog, 1019))), u"29.97");
    EXPECT_EQ(SendMessageW(GetDlgItem(dialog, 1019), CB_GETCOUNT, 0, 0), 16);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1005)), u"1440");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1006)), u"1080");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1007)), u"25000000");
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1008)), u"7340032");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1021), BST_CHECKED);
    const std::u16string intra = TextOf(GetDlgItem(dialog, 1000));
    EXPECT_EQ(intra.size(), 64u * 3 - 1);
    EXPECT_EQ(intra.substr(0, 6), u"08 08 ");
    EXPECT_EQ(intra.substr(intra.size() - 3), u" 53");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1022), BST_UNCHECKED);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1040)), u"");
    EXPECT_TRUE(m_site.changes.empty()) << "opening changes nothing, the matrices included";
    Look(u"tsdemux_x_video_info_page.png");

    UiScript script(m_session);
    script.Call([&] { SetFocus(GetDlgItem(dialog, 1015)); })
        .Key(VK_END)
        .Call([&] {
            EXPECT_EQ(SelectionOf(GetDlgItem(dialog, 1015)), 5) << "???";
            EXPECT_TRUE(m_site.changes.empty()) << "??? changes nothing";
        })
        .Call([&] { FocusAll(GetDlgItem(dialog, 1005)); })
        .Text(u"720")
        .Call([&] { FocusAll(GetDlgItem(dialog, 1000)); })
        .Text(u"1 2 a3")
        .Call([&] { SetFocus(GetDlgItem(dialog, 1016)); })
        .Key(VK_HOME)
        .Click(GetDlgItem(dialog, 1022), 4, 4)
        .Run();
    EXPECT_FALSE(m_site.changes.empty());
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1022), BST_CHECKED);
    EXPECT_EQ(TextOf(GetDlgItem(dialog, 1040)).substr(0, 9), u"10 10 10 ");
    EXPECT_EQ(splitter.writes, 0) << "only Apply writes";
    Look(u"tsdemux_x_video_info_page_edited.png");
    ASSERT_EQ(m_page->Apply(), S_OK);
    EXPECT_EQ(splitter.video.profile, 4) << "??? left the profile";
    EXPECT_EQ(splitter.video.level, 4) << "HL";
    EXPECT_EQ(splitter.video.width, 720);
    EXPECT_EQ(splitter.video.height, 1080);
    uint8_t expected[64] = {1, 2, 0xA3};
    EXPECT_EQ(std::memcmp(splitter.video.intraMatrix, expected, 64), 0) << "three numbers, the rest 0";
    EXPECT_EQ(splitter.video.loadNonIntraMatrix, 1);
    EXPECT_EQ(splitter.video.nonIntraMatrix[0], 16);
}

// The audio page over a Layer II header (FF FD C4 04: 256 kbit/s, 48 kHz, stereo, original): the
// lists at the header's bits. Choosing "Forbidden" empties the bit-rate and mode-extension lists and
// keeps their bits; "Padding" sets its bit; Apply gives the header.
TEST_F(PropertyPagesTest, TheAudioPageEditsTheHeaderBitsAndAForbiddenLayerEmptiesItsLists) {
    SplitterDouble& splitter = m_splitter;
    splitter.audio = 0x04C4FDFF;
    const HWND dialog = Open(CLSID_TsDemuxAudioPropertyPage, &splitter, u"Audio Info");
    ASSERT_TRUE(dialog);
    const auto shown = [&](int id) {
        const HWND list = GetDlgItem(dialog, id);
        return ItemText(list, SelectionOf(list));
    };
    EXPECT_EQ(shown(1032), u"Layer II");
    EXPECT_EQ(shown(1027), u"256");
    EXPECT_EQ(shown(1028), u"48 kHz");
    EXPECT_EQ(shown(1030), u"Stereo");
    EXPECT_EQ(shown(1031), u"Bound 4");
    EXPECT_EQ(shown(1036), u"None");
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1026), BST_CHECKED) << "Protection";
    EXPECT_EQ(IsDlgButtonChecked(dialog, 1034), BST_CHECKED) << "Original/Copy";
    for (const int id : {1037, 1029, 1033}) {
        EXPECT_EQ(IsDlgButtonChecked(dialog, id), BST_UNCHECKED) << id;
    }
    EXPECT_TRUE(m_site.changes.empty());
    Look(u"tsdemux_x_audio_info_page.png");

    UiScript script(m_session);
    script.Call([&] { SetFocus(GetDlgItem(dialog, 1032)); })
        .Key(VK_HOME)
        .Click(GetDlgItem(dialog, 1037), 4, 4)
        .Run();
    EXPECT_EQ(shown(1032), u"Forbidden");
    for (const int id : {1027, 1031}) {
        const HWND list = GetDlgItem(dialog, id);
        ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), id == 1027 ? 16 : 4);
        for (int item = 0; item < (id == 1027 ? 16 : 4); ++item) {
            EXPECT_EQ(ItemText(list, item), u"") << id << " " << item;
        }
        EXPECT_EQ(SelectionOf(list), id == 1027 ? 12 : 0) << "the bits are kept";
    }
    EXPECT_EQ(m_site.changes.size(), 2u);
    Look(u"tsdemux_x_audio_info_page_forbidden.png");
    ASSERT_EQ(m_page->Apply(), S_OK);
    EXPECT_EQ(splitter.audio, 0x04C6F9FFu);
}

// The splitter from its library names its three pages; the property frame shows them over it with
// their titles, and OK closes it.
TEST_F(PropertyPagesTest, TheFrameShowsTheSplittersThreePages) {
    ASSERT_EQ(RegisterServerFromPath(TSDEMUX_MODULE, true), S_OK);
    IUnknown* filter = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_MPEG2TSSplitter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&filter)),
              S_OK);
    ISpecifyPropertyPages* specify = nullptr;
    ASSERT_EQ(filter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify)), S_OK);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    specify->Release();
    ASSERT_EQ(pages.cElems, 3u);
    EXPECT_EQ(pages.pElems[0], CLSID_TsDemuxPropertyPage);
    EXPECT_EQ(pages.pElems[1], CLSID_TsDemuxVideoPropertyPage);
    EXPECT_EQ(pages.pElems[2], CLSID_TsDemuxAudioPropertyPage);

    const auto frame = [] { return FindWindowW(nullptr, u"Splitter Properties"); };
    std::vector<std::u16string> titles;
    UiScript script(m_session);
    HRESULT shown = E_FAIL;
    script
        .Call([&] {
            ASSERT_TRUE(frame());
            for (int i = 0; i < 3; ++i) {
                titles.push_back(TextOf(GetDlgItem(frame(), 0x4000 + i)));
            }
            UiTestSession::Pump();
            EXPECT_FALSE(m_session.Snapshot(frame(), u"tsdemux_x_property_frame.png").empty());
        })
        .Click(UiTarget([&] { return GetDlgItem(frame(), IDOK); }), 5, 5)
        .Run([&] {
            IUnknown* objects[] = {filter};
            shown = OleCreatePropertyFrame(m_host, 0, 0, u"Splitter", 1, objects, pages.cElems, pages.pElems,
                                           0, 0, nullptr);
        });
    EXPECT_EQ(shown, S_OK);
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"Property", u"Video Info", u"Audio Info"}));
    CoTaskMemFree(pages.pElems);
    filter->Release();
    EXPECT_EQ(RegisterServerFromPath(TSDEMUX_MODULE, false), S_OK);
}

} // namespace
} // namespace Velmora
