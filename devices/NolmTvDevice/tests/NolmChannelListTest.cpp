// The channel list over a channel information folder and a registry of the test's own: boards found
// in or added to the device index file, channels read from foreign files, the edits, the commit (its
// file, its registry mark, the other process it wakes) and the refusals.
#include "ChannelFolder.h"
#include "NolmChannelInfo.h"
#include "NolmChannelList.h"

#include "NolmShared/ModuleServices.h"

#include "COM/ClassFactory.h"
#include "COM/TaskMemory.h"
#include "TestSupport/ScratchFolder.h"
#include "TestSupport/Utf16Bytes.h"
#include "os/Path.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

// Drives NolmChannelList over real files: SetUp gives each test its own registry, event namespace
// and channel folder, and List creates a list, sets its properties and initializes it, since those
// properties decide which file is read. The tests then edit or commit and compare the files byte
// for byte, with State reading the registry mark. Lists stay in m_lists until TearDown, so a test
// never releases one itself. The entry point declared below is called directly for the module's
// classes, and its address also serves to find the core's library.
extern "C" Velmora::HRESULT DllGetClassObject(Velmora::REFCLSID clsid, Velmora::REFIID iid, void** object);

namespace Velmora::NolmDevices::ChannelListTesting {
namespace {

// Three entries, each a case of its own, and the tests address them by index. The first has an
// upper-case identifier, a comment and an unknown element; the second a braced identifier; the
// third a caption that TemplateText makes too long. Changing their order or number changes the
// expected counts and texts below.
constexpr char kTemplate[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><chdb><version>1.0</version>"
    "<ch><guid>AAAAAAAA-1111-2222-3333-444444444444</guid><ch_type>5</ch_type><band>8</band><channel>3</channel>"
    "<!-- kept by hand --><other>9</other><caption>One</caption><chronix_enable>-1</chronix_enable></ch>"
    "<ch><guid>{bbbbbbbb-1111-2222-3333-444444444444}</guid><band>2</band></ch>"
    "<ch><guid>cccccccc-1111-2222-3333-444444444444</guid><channel>7</channel><caption>@</caption><gain>4</gain></ch>"
    "</chdb>";
// Lower case although the template has upper case, because the list gives identifiers back in
// lower case.
constexpr char16_t kFirst[] = u"aaaaaaaa-1111-2222-3333-444444444444";
constexpr char16_t kThird[] = u"cccccccc-1111-2222-3333-444444444444";

std::string TemplateText() {
    std::string text = kTemplate;
    // The template must contain an at sign: without one, find gives npos and replace throws. It
    // turns into 256 letters, the length at which reading a caption stops.
    text.replace(text.find('@'), 1, std::string(256, 'x'));
    return text;
}

class ChannelListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_registry = TestSupport::MakeScratchFolder("chlist-registry");
        // Must come before MakeChannelFolder, which writes the folder's location into the machine
        // hive found through this variable.
        setenv("VELMORA_REGISTRY_DIR", m_registry.c_str(), 1);
        // The change event in a namespace of this test's own (the process's given back afterwards).
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // Copied at once, because the setenv below may invalidate the pointer from getenv. An
        // unset variable is kept as an empty string, which TearDown turns back into unset.
        m_runtime = runtime != nullptr ? runtime : "";
        const std::string objects = TestSupport::MakeScratchFolder("chlist-objects");
        setenv("XDG_RUNTIME_DIR", objects.c_str(), 1);
        m_folder = TestSupport::MakeScratchFolder("chlist-info");
        // The master file has one entry and the template three, so an item count tells which of
        // the two a list has read.
        MakeChannelFolder(m_folder, TemplateText(),
                          "<chdb><ch><guid>dddddddd-1111-2222-3333-444444444444</guid></ch></chdb>");
    }
    void TearDown() override {
        // The lists go first, while the registry and the event namespace they were made in are
        // still in place.
        for (NolmChannelList* list : m_lists) {
            list->Release();
        }
        if (m_runtime.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
        }
    }
    // A list of `mode` for `device`, or over `path`, after Initialize (its result in `result`).
    NolmChannelList* List(LONG mode, const std::u16string& device, HRESULT* result = nullptr,
                          const std::u16string& path = u"") {
        // The new object's first reference belongs to m_lists and is given up in TearDown. The
        // returned pointer is therefore good until the end of the test, also when Initialize
        // failed.
        NolmChannelList* list = new NolmChannelList();
        m_lists.push_back(list);
        list->PutProperty(kListModeProperty, IntegerValue(mode));
        VARIANT text = TextValue(device);
        list->PutProperty(kListDeviceProperty, text);
        VariantClear(&text);
        // Without a path the property is not set at all, and the list works out its file from the
        // mode and the device.
        if (!path.empty()) {
            text = TextValue(path);
            list->PutProperty(kListPathProperty, text);
            VariantClear(&text);
        }
        const HRESULT initialized = list->Initialize();
        // A caller that passes a result judges it itself, as the refusal tests do; otherwise
        // anything but S_OK fails the test here.
        if (result != nullptr) {
            *result = initialized;
        } else {
            EXPECT_EQ(initialized, S_OK);
        }
        return list;
    }
    static NolmRef<INolmItem> Item(NolmChannelList* list, LONG index) {
        NolmRef<INolmItem> item;
        EXPECT_EQ(list->GetItem(index, IID_INolmItem, item.Out()), S_OK);
        return item;
    }
    static std::u16string Text(INolmItem* item, LONG id) {
        VARIANT value;
        EXPECT_EQ(item->GetProperty(id, &value), S_OK);
        EXPECT_EQ(value.vt, VT_BSTR);
        // The type is checked again because EXPECT goes on after a failure: a number must not be
        // read as a string pointer. The question mark then makes the caller's comparison fail as
        // well.
        std::u16string text = value.vt == VT_BSTR ? std::u16string(value.bstrVal) : u"?";
        VariantClear(&value);
        return text;
    }
    // Nothing to clear afterwards, since a VT_I4 value owns no memory.
    static int32_t Number(INolmItem* item, LONG id) {
        VARIANT value;
        EXPECT_EQ(item->GetProperty(id, &value), S_OK);
        EXPECT_EQ(value.vt, VT_I4);
        return value.lVal;
    }
    // A stand-in item with only an identifier (none for null; a number for `number`).
    static NolmRef<INolmItem> Named(const char16_t* id, bool number = false) {
        NolmRef<INolmItem> item(new NolmChannelInfo());
        if (number) {
            VARIANT value = IntegerValue(5);
            item->PutProperty(kChannelIdProperty, value);
        } else if (id != nullptr) {
            VARIANT value = TextValue(id);
            item->PutProperty(kChannelIdProperty, value);
            VariantClear(&value);
        }
        return item;
    }
    std::string Read(const std::string& name) const { return TestSupport::ReadFileBytes(m_folder + "/" + name); }
    static uint32_t State(Os::RegistryHive hive) {
        Os::RegistryStore store(Os::RegistryHivePath(hive), Os::RegistryStore::Access::ReadOnly);
        Os::RegistryValue value;
        // Stands for "no mark": it is returned when the value is missing, when the hive cannot be
        // read and when the data is not four bytes long. A stored 0 or 1 stays distinguishable
        // from that.
        uint32_t number = 0xFFFFFFFF;
        if (store.QueryValue(u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0\\Nolm\\NolmTvDevice",
                             u"ChannelDataState", value) == Os::RegistryStatus::Success &&
            value.data.size() == 4) {
            std::memcpy(&number, value.data.data(), 4);
        }
        return number;
    }

    std::string m_runtime;
    std::string m_registry;
    std::string m_folder;
    // Holds one reference for each list made by List.
    std::vector<NolmChannelList*> m_lists;
};

TEST_F(ChannelListTest, BoardsAreAddedToTheIndexAndMatchedByTheirWholeIdentifier) {
    // The index starts as an empty root, so this board becomes the first entry and gets the folder
    // device1. The version is written ahead of it, which makes the file UTF-16.
    NolmChannelList* first = List(kListPerDevice, u"BOARD-1");
    EXPECT_EQ(Read("devices.xml"),
              "\xFF\xFE" + TestSupport::Utf16Le(u"<?xml version='1.0' encoding='UTF-16'?><chdb><version>1.0</version>"
                                                u"<ch><board_id>BOARD-1</board_id><directory>device1\\</directory></ch></chdb>"));
    EXPECT_EQ(Read("device1/channels.xml"), TemplateText()) << "the template's copy";
    LONG count = 0;
    ASSERT_EQ(first->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 3);

    // BOARD is the beginning of the stored BOARD-1. A comparison over the shorter length would
    // find the old entry and add nothing.
    List(kListPerDevice, u"BOARD");
    // The rewritten index differs from the first by more than its new entry: it is now Shift_JIS,
    // and the version stands between the two boards. The new folder is device2, as device1 is
    // taken.
    const std::string second = "<?xml version='1.0' encoding='Shift_JIS'?><chdb><ch><board_id>BOARD-1</board_id>"
                               "<directory>device1\\</directory></ch><version>1.0</version><ch><board_id>BOARD</board_id>"
                               "<directory>device2\\</directory></ch></chdb>";
    EXPECT_EQ(Read("devices.xml"), second) << "a prefix of a stored identifier is a board of its own";
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/device2/channels.xml"));

    // The comparison with the same bytes shows that finding a stored board does not save the index
    // again.
    NolmChannelList* again = List(kListPerDevice, u"BOARD-1");
    EXPECT_EQ(Read("devices.xml"), second) << "a known board leaves the index alone";
    VARIANT path;
    ASSERT_EQ(again->GetProperty(kListPathProperty, &path), S_OK);
    // Index entries end in a backslash, so the list's path is turned into a disk path before it is
    // compared.
    EXPECT_EQ(ChdbDiskPath(path.bstrVal), m_folder + "/device1/channels.xml");
    VariantClear(&path);

    // The board is the same as above, but the master mode reads master.xml: one entry where the
    // board's own file has three.
    NolmChannelList* master = List(kListMaster, u"BOARD-1");
    ASSERT_EQ(master->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 1) << "the master file";
}

TEST_F(ChannelListTest, AFolderLeftBehindIsTakenWithItsOwnChannelFile) {
    // The folder exists while the index is still empty, as after a lost index. The new board is
    // given device1 again and meets the old file there.
    std::filesystem::create_directories(m_folder + "/device1");
    const std::string own = "<chdb><ch><guid>eeeeeeee-1111-2222-3333-444444444444</guid></ch></chdb>";
    TestSupport::WriteFileBytes(m_folder + "/device1/channels.xml", own);
    NolmChannelList* list = List(kListPerDevice, u"B");
    EXPECT_EQ(Read("device1/channels.xml"), own) << "not replaced by the template";
    LONG count = 0;
    ASSERT_EQ(list->GetItemCount(&count), S_OK);
    // One entry is the old file's count; a copy of the template would give three.
    EXPECT_EQ(count, 1);
}

TEST_F(ChannelListTest, ChannelsOfForeignFilesReadAsFarAsTheyCan) {
    NolmChannelList* list = List(kListPerDevice, u"B");
    NolmRef<INolmItem> first = Item(list, 0);
    EXPECT_EQ(Text(first.Get(), kChannelIdProperty), kFirst) << "upper case comes back lower case";
    // 11149 is the band and 158 the channel of the first entry: 8 and 3 in the template.
    EXPECT_EQ(Number(first.Get(), 11149), 8);
    EXPECT_EQ(Number(first.Get(), 158), 3);
    EXPECT_EQ(Text(first.Get(), kChannelNameProperty), u"One") << "past the comment and the other element";
    EXPECT_EQ(Number(first.Get(), kChannelClockAdjustProperty), -1);
    EXPECT_EQ(Number(first.Get(), 11147), 0) << "a missing key reads 0";

    // An entry with an unreadable identifier still takes its place in the list and GetItem
    // succeeds for it, so the entries behind it keep their indexes. Its band is 2 in the file but
    // reads 0.
    NolmRef<INolmItem> braced = Item(list, 1);
    EXPECT_EQ(Text(braced.Get(), kChannelIdProperty), u"00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(Number(braced.Get(), 11149), 0) << "the reading stopped at the identifier";

    NolmRef<INolmItem> longName = Item(list, 2);
    EXPECT_EQ(Text(longName.Get(), kChannelIdProperty), kThird);
    // The channel stands before the caption and is kept; the gain of 4 stands behind it and is
    // lost.
    EXPECT_EQ(Number(longName.Get(), 158), 7);
    EXPECT_EQ(Text(longName.Get(), kChannelNameProperty), u"") << "256 bytes stop the reading";
    EXPECT_EQ(Number(longName.Get(), 11164), 0) << "gain, after the caption";

    LONG count = 0;
    EXPECT_EQ(list->GetItemMaxCount(&count), S_OK);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(list->GetItemMaxCount(nullptr), E_INVALIDARG);
    void* none = &none;
    // With three entries the valid indexes are 0 to 2, so these are the first one past the end and
    // a negative one.
    EXPECT_EQ(list->GetItem(3, IID_INolmItem, &none), E_FAIL);
    EXPECT_EQ(list->GetItem(-1, IID_INolmItem, &none), E_FAIL);

    VARIANT flag;
    VariantInit(&flag);
    flag.vt = VT_BOOL;
    // VARIANT_TRUE is -1 in 16 bits. The item stores it as a 32-bit integer with its sign kept, so
    // it reads back as -1 and not as 1, the same form the file uses for this key.
    flag.boolVal = VARIANT_TRUE;
    ASSERT_EQ(first->PutProperty(kChannelClockAdjustProperty, flag), S_OK);
    VARIANT read;
    ASSERT_EQ(first->GetProperty(kChannelClockAdjustProperty, &read), S_OK);
    EXPECT_EQ(read.vt, VT_I4);
    EXPECT_EQ(read.lVal, -1);
    EXPECT_EQ(first->GetProperty(4711, &read), E_FAIL);
    EXPECT_EQ(first->PutProperty(kChannelNameProperty, IntegerValue(3)), E_INVALIDARG) << "a number is no name";

    LONG properties = 0;
    LONG* ids = nullptr;
    VARIANT* values = nullptr;
    ASSERT_EQ(first->GetAllProperties(&properties, &ids, &values), S_OK);
    // An ASSERT, because the lines below read fixed positions up to 23 from both arrays.
    ASSERT_EQ(properties, 24);
    EXPECT_EQ(ids[0], kChannelIdProperty);
    EXPECT_EQ(ids[23], 11195);
    // The order is the item's own and not the file's: band has index 2 here but is the fourth
    // element of an entry that CommitEdit writes.
    EXPECT_EQ(values[2].lVal, 8) << "band, third";
    // The caller owns the two arrays and what the values hold. Freeing the arrays alone would lose
    // the strings, so each value is cleared first.
    for (LONG i = 0; i < properties; ++i) {
        VariantClear(&values[i]);
    }
    CoTaskMemFree(ids);
    CoTaskMemFree(values);
}

TEST_F(ChannelListTest, ACommitWritesTheBoardsFileMarksTheDataAndWakesAnotherProcess) {
    NolmChannelList* list = List(kListPerDevice, u"B");
    NolmRef<INolmItem> second = Named(u"{bbbbbbbb-1111-2222-3333-444444444444}");
    // Both items are fetched before anything is removed; afterwards their indexes would no longer
    // fit. Only the first entry remains, which keeps the expected file below short.
    NolmRef<INolmItem> braced = Item(list, 1);
    NolmRef<INolmItem> third = Item(list, 2);
    IUnknown* gone[] = {braced.Get(), third.Get()};
    ASSERT_EQ(list->RemoveItems(2, IID_INolmItem, gone), S_OK);

    // Two pipes carry one byte each from the child: over ready that it has the event open ('r') or
    // not ('n'), over woken that the wait ended by the event ('w') or by time ('t').
    int ready[2];
    int woken[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(woken), 0);
    const pid_t child = fork();
    if (child == 0) {
        // Opened by name in the child, which inherited the test's own XDG_RUNTIME_DIR, so both
        // processes meet in the same namespace.
        HANDLE changed = CreateGlobalEvent(kChannelDataChangedEvent, TRUE);
        char byte = changed != nullptr ? 'r' : 'n';
        (void)!write(ready[1], &byte, 1);
        byte = WaitForSingleObject(changed, 120000) == WAIT_OBJECT_0 ? 'w' : 't';
        (void)!write(woken[1], &byte, 1);
        // Leaves without running exit handlers or flushing streams that were copied from the
        // parent, and without going on with the tests in a second process.
        _exit(0);
    }
    ASSERT_GT(child, 0);
    char byte = 0;
    // Blocks until the child has the event open. That does not yet mean it is waiting on it, which
    // is why one commit may not be enough.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'r');
    // A pulse wakes only who waits at that moment: commit until the child has been woken.
    pollfd answer{woken[0], POLLIN, 0};
    HRESULT committed = S_OK;
    // 1200 rounds of at most 100 ms make 120 seconds, the same limit as the child's wait. A failed
    // commit ends the loop early and is reported below.
    for (int round = 0; round < 1200 && answer.revents == 0; ++round) {
        committed = list->CommitEdit();
        if (committed != S_OK) {
            break;
        }
        // Waits for the child's answer between two commits; the byte arriving sets revents, and
        // that ends the loop.
        poll(&answer, 1, 100);
    }
    EXPECT_EQ(committed, S_OK);
    // Comes back in either case, since the child writes a byte after its timeout too.
    ASSERT_EQ(read(woken[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'w');
    waitpid(child, nullptr, 0);
    for (const int fd : {ready[0], ready[1], woken[0], woken[1]}) {
        close(fd);
    }

    // The file is written anew from the records, not patched: the comment and the unknown element
    // are gone, the identifier is in lower case, absent keys appear as 0 or empty, and the board's
    // identifier follows the version. The first entry's ch_type, 5 in the template, is written as
    // 0.
    EXPECT_EQ(Read("device1/channels.xml"),
              "\xFF\xFE" + TestSupport::Utf16Le(
                               u"<?xml version='1.0' encoding='UTF-16'?><chdb><version>1.0</version><board_id>B</board_id>"
                               u"<ch><guid>aaaaaaaa-1111-2222-3333-444444444444</guid><ch_type>0</ch_type>"
                               u"<color_standard>0</color_standard><band>8</band><channel>3</channel>"
                               u"<frequency>0</frequency><audio>0</audio><region>0</region><setting_func>0</setting_func>"
                               u"<remocon_num>0</remocon_num><caption>One</caption><caption_type></caption_type>"
                               u"<brightness>0</brightness><contrast>0</contrast><hue>0</hue><saturation>0</saturation>"
                               u"<sharpness>0</sharpness><gamma>0</gamma><color_enable>0</color_enable>"
                               u"<white_balance>0</white_balance><backlight_compensation>0</backlight_compensation>"
                               u"<gain>0</gain><selectable>0</selectable><chronix_enable>-1</chronix_enable>"
                               u"<is_customization>0</is_customization></ch></chdb>"));
    EXPECT_EQ(State(Os::RegistryHive::CurrentUser), 1u);
    EXPECT_EQ(State(Os::RegistryHive::LocalMachine), 0xFFFFFFFFu) << "the machine hive is not written";

    // A user hive that cannot be written: the file is written, the mark is not.
    std::filesystem::remove(m_registry + "/user.reg");
    // A folder in place of the hive's file makes writing it fail for any user, which taking away
    // permissions would not do for root.
    std::filesystem::create_directory(m_registry + "/user.reg");
    // Removed so that its presence after the failed commit proves that this very call wrote it,
    // before it came to the mark.
    std::filesystem::remove(m_folder + "/device1/channels.xml");
    EXPECT_EQ(list->CommitEdit(), NOLM_E_CHANNEL_STATE);
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/device1/channels.xml"));

    const std::string before = Read("device1/channels.xml");
    // Neither a master list nor a list over a given path may commit. The comparisons below show
    // that both refusals come before any file is touched.
    NolmChannelList* master = List(kListMaster, u"B");
    EXPECT_EQ(master->CommitEdit(), E_FAIL);
    NolmChannelList* byPath = List(kListPerDevice, u"B", nullptr, Os::Utf8ToUtf16(m_folder + "/master.xml"));
    EXPECT_EQ(byPath->CommitEdit(), E_FAIL) << "a list over a given file knows no board folder";
    EXPECT_EQ(Read("device1/channels.xml"), before) << "nothing written";
    EXPECT_EQ(Read("master.xml"), "<chdb><ch><guid>dddddddd-1111-2222-3333-444444444444</guid></ch></chdb>");
}

TEST_F(ChannelListTest, EditsFindChannelsByTheirWholeIdentifierAndReturnToTheSnapshot) {
    NolmChannelList* list = List(kListPerDevice, u"B");
    LONG count = 0;
    ASSERT_EQ(list->BeginEdit(), S_OK);
    NolmRef<INolmItem> made;
    // The source has no identifier, so CreateItem makes a fresh one; the band of 16 is taken over
    // from it.
    NolmRef<INolmItem> source = Named(nullptr);
    VARIANT band = IntegerValue(16);
    source->PutProperty(11149, band);
    ASSERT_EQ(list->CreateItem(IID_INolmItem, source.Get(), IID_INolmItem, made.Out()), S_OK);
    const std::u16string fresh = Text(made.Get(), kChannelIdProperty);
    GUID parsed{};
    // Parsing the text and printing it again gives the same string only if it was already in lower
    // case and without braces.
    EXPECT_TRUE(ParseChannelGuid(fresh, parsed));
    EXPECT_EQ(ChannelGuidText(parsed), fresh) << "a fresh identifier in lower case";
    EXPECT_EQ(Number(made.Get(), 11149), 16);
    ASSERT_EQ(list->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 4);
    // The list has four items by now. Had this call taken a new snapshot, CancelEdit below would
    // return to four and not to three.
    ASSERT_EQ(list->BeginEdit(), S_OK) << "the second keeps the first snapshot";

    struct Removal {
        const char16_t* id;
        bool number;
        HRESULT result;
        const char* why;
    };
    // Four refusals and one removal. A missing, empty or non-text identifier is a bad argument,
    // while a text that matches no item is a plain failure. GUIDs match regardless of case, but
    // not by their beginning.
    const Removal removals[] = {
        {nullptr, false, E_INVALIDARG, "no identifier"},
        {u"", false, E_INVALIDARG, "an empty one"},
        {nullptr, true, E_INVALIDARG, "no text"},
        {u"aaaaaaaa", false, E_FAIL, "the beginning of one"},
        {u"AAAAAAAA-1111-2222-3333-444444444444", false, S_OK, "a GUID in upper case"},
    };
    for (const Removal& removal : removals) {
        NolmRef<INolmItem> item = Named(removal.id, removal.number);
        IUnknown* items[] = {item.Get()};
        EXPECT_EQ(list->RemoveItems(1, IID_INolmItem, items), removal.result) << removal.why;
    }
    ASSERT_EQ(list->GetItemCount(&count), S_OK);
    // Four items less the one that the last row removed: the refused rows changed nothing.
    EXPECT_EQ(count, 3);

    NolmRef<INolmItem> reference = Named(kThird);
    NolmRef<INolmItem> inserted = Named(u"ffffffff-1111-2222-3333-444444444444");
    IUnknown* items[] = {inserted.Get()};
    EXPECT_EQ(list->InsertItems(IID_INolmItem, Named(u"").Get(), 1, IID_INolmItem, items), E_INVALIDARG);
    // The list is now the braced entry, the third one and the new item. Inserting before the
    // reference at index 1 puts the inserted item there and moves the reference to 2.
    ASSERT_EQ(list->InsertItems(IID_INolmItem, reference.Get(), 1, IID_INolmItem, items), S_OK);
    EXPECT_EQ(Text(Item(list, 1).Get(), kChannelIdProperty), u"ffffffff-1111-2222-3333-444444444444");
    EXPECT_EQ(Text(Item(list, 2).Get(), kChannelIdProperty), kThird);
    EXPECT_EQ(list->UnsupportedEdit(nullptr, nullptr, nullptr, nullptr, nullptr), NOLM_E_NOT_OFFERED);

    // Undoes the creation, the removal and the insertion together: the first entry is back at
    // index 0 and the third at index 2.
    ASSERT_EQ(list->CancelEdit(), S_OK);
    ASSERT_EQ(list->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 3) << "the snapshot of the first BeginEdit";
    EXPECT_EQ(Text(Item(list, 0).Get(), kChannelIdProperty), kFirst);
    EXPECT_EQ(Text(Item(list, 2).Get(), kChannelNameProperty), u"");
    EXPECT_EQ(list->CancelEdit(), S_OK) << "nothing to return to";

    NolmRef<INolmItem> twin;
    // An identifier that is already in the list is not refused, so two items can share one
    // afterwards.
    ASSERT_EQ(list->CreateItem(IID_INolmItem, Item(list, 0).Get(), IID_INolmItem, twin.Out()), S_OK);
    EXPECT_EQ(Text(twin.Get(), kChannelIdProperty), kFirst) << "a source's identifier is kept";
    EXPECT_EQ(Number(twin.Get(), 11149), 8);

    // This snapshot is taken with four items. Uninitialize empties the list and the snapshot but
    // does not end the edit, so the later CancelEdit brings back nothing.
    ASSERT_EQ(list->BeginEdit(), S_OK);
    ASSERT_EQ(list->Uninitialize(), S_OK);
    ASSERT_EQ(list->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 0);
    VARIANT mode;
    ASSERT_EQ(list->GetProperty(kListModeProperty, &mode), S_OK);
    EXPECT_EQ(mode.lVal, 0);
    VARIANT device;
    ASSERT_EQ(list->GetProperty(kListDeviceProperty, &device), S_OK);
    // SysStringLen gives 0 for a null string as well, so a null and an empty device text both
    // pass.
    EXPECT_EQ(SysStringLen(device.bstrVal), 0u);
    VariantClear(&device);
    ASSERT_EQ(list->CancelEdit(), S_OK);
    ASSERT_EQ(list->GetItemCount(&count), S_OK);
    EXPECT_EQ(count, 0) << "the edit went on with an empty snapshot";
}

TEST_F(ChannelListTest, TheListIsFoundByItsFilterAndMadeFromTheModule) {
    NolmChannelList* list = List(kListPerDevice, u"B");
    NolmRef<INolmMedia> filter;
    ASSERT_EQ(CreateObjectFromLibrary(reinterpret_cast<const void*>(&DllGetClassObject), u"Nolm.dll", CLSID_NolmMedia,
                                      nullptr, 0, IID_INolmMedia, filter.Out()),
              S_OK);
    // The filter needs both properties. With the kind missing the argument is bad, kind 1 finds
    // nothing here, and kind 2 finds the list.
    filter->PutProperty(NOLM_PROPERTY_ITEM_FILTER, IntegerValue(1312));
    NolmRef<INolmContainer> found;
    EXPECT_EQ(list->FindItem(IID_INolmMedia, filter.Get(), 0, IID_INolmContainer, found.Out()), E_INVALIDARG)
        << "the filter's missing mode";
    filter->PutProperty(NOLM_PROPERTY_ITEM_FILTER_KIND, IntegerValue(1));
    EXPECT_EQ(list->FindItem(IID_INolmMedia, filter.Get(), 0, IID_INolmContainer, found.Out()), E_FAIL);
    filter->PutProperty(NOLM_PROPERTY_ITEM_FILTER_KIND, IntegerValue(2));
    ASSERT_EQ(list->FindItem(IID_INolmMedia, filter.Get(), 0, IID_INolmContainer, found.Out()), S_OK);
    // The found container is the list itself and no copy. The cast is needed to compare the same
    // interface pointer, which may differ from the address of the object.
    EXPECT_EQ(static_cast<INolmContainer*>(list), found.Get());

    NolmRef<INolmMedia> descriptor;
    // The descriptor is a bag of its own that carries the item's values: the band of 8 can be read
    // from it after the temporary item reference is gone.
    ASSERT_EQ(Item(list, 0)->CreateItemDescriptor(IID_INolmMedia, descriptor.Out()), S_OK);
    VARIANT band;
    ASSERT_EQ(descriptor->GetProperty(11149, &band), S_OK);
    EXPECT_EQ(band.lVal, 8);

    // Goes the way a COM client would: entry point, factory, then an object that is asked for
    // INolmItem.
    for (const CLSID& clsid : {CLSID_NolmChannelList, CLSID_NolmChannelInfo}) {
        NolmRef<IClassFactory> factory;
        ASSERT_EQ(DllGetClassObject(clsid, IID_IClassFactory, factory.Out()), S_OK);
        NolmRef<INolmItem> made;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_INolmItem, made.Out()), S_OK);
    }
    void* none = nullptr;
    // This class belongs to the core's library, from which the filter above was created, so the
    // module must not answer for it.
    EXPECT_EQ(DllGetClassObject(CLSID_NolmMedia, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ChannelListTest, ChannelInformationThatCannotBeHadIsRefused) {
    // The causes below end in the same result code, so a caller learns that there is no channel
    // information but not why.
    HRESULT result = S_OK;
    TestSupport::WriteFileBytes(m_folder + "/broken.xml", "<chdb><ch>");
    // The path is given, so this refusal comes from the file itself and not from the board or the
    // index.
    List(kListPerDevice, u"B", &result, Os::Utf8ToUtf16(m_folder + "/broken.xml"));
    EXPECT_EQ(result, NOLM_E_NO_CHANNEL_INFO) << "not well formed";
    List(kListPerDevice, u"", &result);
    EXPECT_EQ(result, NOLM_E_NO_CHANNEL_INFO) << "no board";
    List(7, u"B", &result);
    EXPECT_EQ(result, NOLM_E_NO_CHANNEL_INFO) << "no such mode";
    std::filesystem::remove(m_folder + "/devices.xml");
    // A board that was not used before: it would have to be added, and without an index there is
    // nothing to add it to.
    List(kListPerDevice, u"C", &result);
    EXPECT_EQ(result, NOLM_E_NO_CHANNEL_INFO) << "no device index file";
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/devices.xml")) << "never made from nothing";
}

} // namespace
} // namespace Velmora::NolmDevices::ChannelListTesting
