// Data objects: the cache's matching and copies, the enumerator, the file-drop object, the OLE
// clipboard's round trip (rendered on demand, flushed, emptied by someone else) and the table of
// running objects that keeps nothing.
#include "Ole/Ole.h"

#include "OleTestSupport.h"

#include "Shell/Shell.h"
#include "UiDriver/TestDriver.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Messages.h"

#include <gtest/gtest.h>

#include <thread>

namespace Velmora {
namespace {

using OleTest::Format;
using OleTest::TextBlock;
using OleTest::TextOf;

// Drives the data objects through their COM interfaces and checks result codes, contents and who
// owns what. Global blocks of text go in with SetData and come back from GetData as copies that
// the test frees with ReleaseStgMedium; the count returned by a last Release shows whether a
// reference was left behind. The clipboard tests share a fixture that enters OLE around each test
// and starts from an empty clipboard, with a source whose reference count tells whether the
// clipboard still holds it.
TEST(OleDataObject, KeepsBlocksByFormatAndHandsOutCopies) {
    IDataObject* data = nullptr;
    ASSERT_EQ(CreateOleDataObject(&data), S_OK);
    FORMATETC text = Format(CF_UNICODETEXT);
    STGMEDIUM medium{TYMED_HGLOBAL, TextBlock(u"first"), nullptr};
    ASSERT_EQ(data->SetData(&text, &medium, TRUE), S_OK);
    STGMEDIUM second{TYMED_HGLOBAL, TextBlock(u"second"), nullptr};
    FORMATETC other = Format(0xC123);
    ASSERT_EQ(data->SetData(&other, &second, FALSE), S_OK); // copied: still the caller's
    EXPECT_EQ(TextOf(second.hGlobal), u"second");
    ReleaseStgMedium(&second);
    // The same format again replaces the entry and keeps its place.
    STGMEDIUM again{TYMED_HGLOBAL, TextBlock(u"again"), nullptr};
    ASSERT_EQ(data->SetData(&text, &again, TRUE), S_OK);

    STGMEDIUM got;
    ASSERT_EQ(data->GetData(&text, &got), S_OK);
    EXPECT_EQ(got.tymed, TYMED_HGLOBAL);
    EXPECT_EQ(got.pUnkForRelease, nullptr);
    EXPECT_EQ(TextOf(got.hGlobal), u"again");
    ReleaseStgMedium(&got);
    ASSERT_EQ(data->GetData(&text, &got), S_OK); // a fresh copy each time
    ReleaseStgMedium(&got);

    // Each failing row differs from a held request in one field, so the code shows which field was
    // refused. The bare 1 is DVASPECT_CONTENT.
    struct {
        const char* what;
        FORMATETC format;
        HRESULT answer;
    } const requests[] = {
        {"held", Format(CF_UNICODETEXT), S_OK},
        {"any medium that includes global memory",
         {CF_UNICODETEXT, nullptr, 1, -1, TYMED_HGLOBAL | TYMED_ISTREAM},
         S_OK},
        {"a format not held", Format(CF_HDROP), DV_E_FORMATETC},
        {"another aspect", {CF_UNICODETEXT, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL}, DV_E_DVASPECT},
        {"another medium", {CF_UNICODETEXT, nullptr, 1, -1, TYMED_ISTREAM}, DV_E_TYMED},
        {"a part", {CF_UNICODETEXT, nullptr, 1, 0, TYMED_HGLOBAL}, DV_E_LINDEX},
    };
    for (const auto& request : requests) {
        FORMATETC format = request.format;
        EXPECT_EQ(data->QueryGetData(&format), request.answer) << request.what;
    }

    // Into the caller's block: only when it is large enough.
    STGMEDIUM here{TYMED_HGLOBAL, GlobalAlloc(GMEM_MOVEABLE, 4), nullptr};
    // The five characters of "again" alone take 10 bytes, so a block of 4 is too small.
    EXPECT_EQ(data->GetDataHere(&text, &here), STG_E_MEDIUMFULL);
    ReleaseStgMedium(&here);
    here = STGMEDIUM{TYMED_HGLOBAL, GlobalAlloc(GMEM_MOVEABLE, 64), nullptr};
    EXPECT_EQ(data->GetDataHere(&text, &here), S_OK);
    EXPECT_EQ(TextOf(here.hGlobal), u"again");
    ReleaseStgMedium(&here);

    STGMEDIUM none{TYMED_ISTREAM, nullptr, nullptr};
    EXPECT_EQ(data->SetData(&text, &none, TRUE), DV_E_TYMED);
    EXPECT_EQ(data->DAdvise(&text, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);

    // The formats in the order they were first set; Next, Skip, Reset and Clone.
    IEnumFORMATETC* list = nullptr;
    EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &list), E_NOTIMPL);
    ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &list), S_OK);
    FORMATETC formats[3];
    ULONG fetched = 0;
    // Three are asked for and two are held, hence S_FALSE with fetched at 2. Setting the text
    // again added no third entry.
    EXPECT_EQ(list->Next(3, formats, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_EQ(formats[0].cfFormat, CF_UNICODETEXT);
    EXPECT_EQ(formats[1].cfFormat, 0xC123);
    EXPECT_EQ(list->Reset(), S_OK);
    // From 0 the list moves to 1, and the clone starts at that position: it yields the second
    // format, then stands at 2 and has nothing left to skip.
    EXPECT_EQ(list->Skip(1), S_OK);
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(list->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, formats, nullptr), S_OK);
    EXPECT_EQ(formats[0].cfFormat, 0xC123);
    EXPECT_EQ(clone->Skip(1), S_FALSE);
    clone->Release();
    list->Release();
    // Zero shows that neither the enumerators nor the calls before them left a reference on the
    // object.
    EXPECT_EQ(data->Release(), 0u);
}

TEST(OleDataObject, EachPartOfAFormatIsAnEntryOfItsOwn) {
    // "FileContents" keeps one block per described file, asked for by its index.
    IDataObject* data = nullptr;
    ASSERT_EQ(CreateOleDataObject(&data), S_OK);
    const CLIPFORMAT contents = 0xC321;
    for (LONG index : {0, 1}) {
        FORMATETC part{contents, nullptr, DVASPECT_CONTENT, index, TYMED_HGLOBAL};
        STGMEDIUM medium{TYMED_HGLOBAL, TextBlock(index == 0 ? u"first" : u"second"), nullptr};
        ASSERT_EQ(data->SetData(&part, &medium, TRUE), S_OK);
    }
    FORMATETC replaced{contents, nullptr, DVASPECT_CONTENT, 1, TYMED_HGLOBAL};
    STGMEDIUM again{TYMED_HGLOBAL, TextBlock(u"second again"), nullptr};
    ASSERT_EQ(data->SetData(&replaced, &again, TRUE), S_OK);
    // Index 2 was never set, and -1, the whole, does not match any part either. The format is
    // known and only the index is not, hence DV_E_LINDEX rather than DV_E_FORMATETC.
    struct {
        LONG index;
        HRESULT answer;
        const char16_t* text;
    } const parts[] = {{0, S_OK, u"first"},
                       {1, S_OK, u"second again"},
                       {2, DV_E_LINDEX, nullptr},
                       {-1, DV_E_LINDEX, nullptr}};
    for (const auto& part : parts) {
        FORMATETC format{contents, nullptr, DVASPECT_CONTENT, part.index, TYMED_HGLOBAL};
        EXPECT_EQ(data->QueryGetData(&format), part.answer) << part.index;
        STGMEDIUM got;
        EXPECT_EQ(data->GetData(&format, &got), part.answer) << part.index;
        if (part.text) {
            EXPECT_EQ(TextOf(got.hGlobal), part.text);
            ReleaseStgMedium(&got);
        }
    }
    EXPECT_EQ(data->Release(), 0u);
}

TEST(OleDataObject, OffersDroppedFilesAsCfHdrop) {
    IDataObject* data = nullptr;
    ASSERT_EQ(CreateFileDropDataObject({u"/home/ann/a.mpg", u"/home/ann/Été.vob"}, {7, 9}, &data), S_OK);
    FORMATETC drop = Format(CF_HDROP);
    STGMEDIUM medium;
    ASSERT_EQ(data->GetData(&drop, &medium), S_OK);
    const auto* header = static_cast<const DROPFILES*>(GlobalLock(medium.hGlobal));
    // The size of DROPFILES: 4 bytes for the offset, 8 for the point and 4 for each of the two
    // flags. The paths follow straight after it.
    EXPECT_EQ(header->pFiles, 20u);
    EXPECT_EQ(header->fWide, 1);
    EXPECT_EQ(header->pt.x, 7);
    GlobalUnlock(medium.hGlobal);
    auto hdrop = static_cast<HDROP>(medium.hGlobal);
    // This index asks for the number of files instead of a path. The HDROP is the medium's own
    // block, so the medium is released only after the last query.
    EXPECT_EQ(DragQueryFileW(hdrop, 0xFFFFFFFF, nullptr, 0), 2u);
    char16_t path[64];
    DragQueryFileW(hdrop, 1, path, 64);
    EXPECT_EQ(std::u16string(path), u"/home/ann/Été.vob");
    ReleaseStgMedium(&medium);
    data->Release();

    EXPECT_EQ(CreateFileDropDataObject({}, {0, 0}, &data), E_INVALIDARG);
    // The pointer still held the object released above, so null here shows that a failing call
    // clears it.
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(CreateFileDropDataObject({u"/a", u""}, {0, 0}, &data), E_INVALIDARG);
}

// A data object that counts its references, so a test sees when the clipboard lets it go.
struct CountedSource {
    IDataObject* data = nullptr;
    CountedSource() { CreateOleDataObject(&data); }
    // Release returns the count left once the extra AddRef is undone: 2 references go to 3 and
    // back, and 2 is returned.
    uint32_t References() {
        data->AddRef();
        return data->Release();
    }
};

class OleClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_session.Started());
        ASSERT_EQ(OleInitialize(nullptr), S_OK);
        ASSERT_TRUE(OpenClipboard(HWND()));
        EmptyClipboard();
        CloseClipboard();
    }
    // Runs before m_session is destroyed, so the clipboard window is taken down while the session
    // still exists. After a SetUp that stopped before OleInitialize, the entry count is 0 and the
    // call does nothing.
    void TearDown() override { OleUninitialize(); }

    UiTestSession m_session;
};

TEST_F(OleClipboardTest, ARoundTripRendersOnDemandAndSurvivesAFlush) {
    const UINT ownFormat = RegisterClipboardFormatW(u"Velmora OLE test format");
    CountedSource source;
    FORMATETC text = Format(CF_UNICODETEXT);
    STGMEDIUM medium{TYMED_HGLOBAL, TextBlock(u"clip one"), nullptr};
    source.data->SetData(&text, &medium, TRUE);
    FORMATETC own = Format(static_cast<CLIPFORMAT>(ownFormat));
    STGMEDIUM ownMedium{TYMED_HGLOBAL, TextBlock(u"own"), nullptr};
    source.data->SetData(&own, &ownMedium, TRUE);

    ASSERT_EQ(OleSetClipboard(source.data), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(source.data), S_OK);
    EXPECT_EQ(source.References(), 2u); // the clipboard keeps one

    IDataObject* board = nullptr;
    ASSERT_EQ(OleGetClipboard(&board), S_OK);
    EXPECT_EQ(board->QueryGetData(&own), S_OK);
    FORMATETC missing = Format(CF_HDROP);
    EXPECT_EQ(board->QueryGetData(&missing), DV_E_FORMATETC);
    IEnumFORMATETC* list = nullptr;
    ASSERT_EQ(board->EnumFormatEtc(DATADIR_GET, &list), S_OK);
    std::vector<CLIPFORMAT> seen;
    FORMATETC each;
    while (list->Next(1, &each, nullptr) == S_OK) {
        seen.push_back(each.cfFormat);
    }
    list->Release();
    // Two or more, because the clipboard can also list text formats it converts itself. The
    // offered ones come first, in the order they were set.
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[0], CF_UNICODETEXT);
    EXPECT_EQ(seen[1], ownFormat);
    STGMEDIUM got;
    // Reading the format sends WM_RENDERFORMAT to this thread's clipboard window, whose procedure
    // calls the source before GetData returns.
    ASSERT_EQ(board->GetData(&own, &got), S_OK); // rendered from the source now
    EXPECT_EQ(TextOf(got.hGlobal), u"own");
    ReleaseStgMedium(&got);

    // Flushed: the source goes, its data stays.
    ASSERT_EQ(OleFlushClipboard(), S_OK);
    EXPECT_EQ(OleIsCurrentClipboard(source.data), S_FALSE);
    EXPECT_EQ(source.References(), 1u);
    source.data->Release();
    ASSERT_EQ(board->GetData(&text, &got), S_OK);
    EXPECT_EQ(TextOf(got.hGlobal), u"clip one");
    ReleaseStgMedium(&got);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EXPECT_EQ(TextOf(GetClipboardData(ownFormat)), u"own"); // also for plain clipboard readers
    CloseClipboard();
    board->Release();
}

TEST_F(OleClipboardTest, SomeoneElseEmptyingTheClipboardLetsTheSourceGo) {
    CountedSource source;
    FORMATETC text = Format(CF_UNICODETEXT);
    STGMEDIUM medium{TYMED_HGLOBAL, TextBlock(u"cut"), nullptr};
    source.data->SetData(&text, &medium, TRUE);
    ASSERT_EQ(OleSetClipboard(source.data), S_OK);
    // A plain reader gets the text rendered from the source.
    ASSERT_TRUE(OpenClipboard(HWND()));
    EXPECT_EQ(TextOf(GetClipboardData(CF_UNICODETEXT)), u"cut");
    // Causes WM_DESTROYCLIPBOARD at the window that offered the text, and its procedure drops the
    // source.
    EXPECT_TRUE(EmptyClipboard());
    CloseClipboard();
    EXPECT_EQ(OleIsCurrentClipboard(source.data), S_FALSE);
    EXPECT_EQ(source.References(), 1u);

    // Setting null empties only what this layer put there.
    ASSERT_EQ(OleSetClipboard(source.data), S_OK);
    ASSERT_EQ(OleSetClipboard(nullptr), S_OK);
    EXPECT_EQ(source.References(), 1u);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    source.data->Release();

    // A thread without OleInitialize may not set it.
    HRESULT elsewhere = S_OK;
    // The entry count is per thread, so the new thread has 0 whatever the fixture did, and the
    // call is refused before it touches the clipboard.
    std::thread([&] { elsewhere = OleSetClipboard(nullptr); }).join();
    EXPECT_EQ(elsewhere, CO_E_NOTINITIALIZED);
}

TEST(OleRunningObjectTable, KeepsNothing) {
    IRunningObjectTable* table = nullptr;
    EXPECT_EQ(GetRunningObjectTable(1, &table), E_INVALIDARG);
    ASSERT_EQ(GetRunningObjectTable(0, &table), S_OK);
    IUnknown* object = nullptr;
    EXPECT_EQ(table->IsRunning(nullptr), S_FALSE);
    EXPECT_EQ(table->GetObject(nullptr, &object), MK_E_UNAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(table->Revoke(7), S_OK);
    // The caller's reference was the only one, so the table ends here.
    EXPECT_EQ(table->Release(), 0u);
}

// Runs on a fresh thread, because the apartment belongs to the thread and the one running the
// tests may already have entered one.
TEST(OleInitialize, CountsEntriesAndRefusesAMultithreadedApartment) {
    std::thread([] {
        EXPECT_EQ(OleInitialize(reinterpret_cast<void*>(1)), E_INVALIDARG);
        EXPECT_EQ(OleInitialize(nullptr), S_OK);
        // S_FALSE is a success and counts as a second entry, so two OleUninitialize calls follow.
        EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
        OleUninitialize();
        OleUninitialize();
        // Succeeds only if the thread has fully left its single-threaded apartment; one entry left
        // over would give RPC_E_CHANGED_MODE. The refused OleInitialize below adds no entry, so
        // one CoUninitialize is enough.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_EQ(OleInitialize(nullptr), RPC_E_CHANGED_MODE);
        CoUninitialize();
    }).join();
}

} // namespace
} // namespace Velmora
