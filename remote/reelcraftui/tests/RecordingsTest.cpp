// The recordings reader on small recorded-TV files written per test: the typed attributes, the tick
// and last-write rules, broken headers, and the search of the watched folders.
#include "DvrMsWriter.h"
#include "Pictures.h"
#include "ProgramList.h"
#include "Recordings.h"

#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"
#include "os/Registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>

namespace Velmora {
namespace {

using MediaFixtures::DvrMsAttribute;
using MediaFixtures::DvrMsRecipe;
using Type = DvrMsAttribute::Type;
using Place = DvrMsAttribute::Place;

// Writes small recordings into a scratch folder, reads them back and compares the records. The
// fixture points the registry at a folder of its own, so the watched folders and the picture
// setting come from the test alone. Recipes become files through Write, WatchFolders names the
// folders to search, and Found runs the search. The later tests carry the result on into a program
// list and check the picture folder.
DvrMsAttribute TextAttribute(const std::u16string& name, const std::u16string& text, Place place = Place::Extended) {
    return {name, Type::Text, text, 0, place, 0};
}
// Goes to the metadata place by default, whereas a text goes to the extended one.
DvrMsAttribute TickAttribute(const std::u16string& name, uint64_t ticks, Place place = Place::Metadata) {
    return {name, Type::Qword, {}, ticks, place, 0};
}

DvrMsRecipe Episode() {
    DvrMsRecipe recipe;
    recipe.title = u"Harbour Lights";
    // Durations count units of 100 ns, and this one includes the preroll: 90061 seconds plus 5000
    // ms at 10000 units each. The reader has to take the preroll off again to arrive at 90061.
    recipe.playDuration = 90061ull * 10000000 + 5000 * 10000;
    recipe.prerollMs = 5000;
    // The attributes are spread over two places on purpose, and the title has a field of its own.
    // The times count 100 ns units from the year 1, so the end lies 36000000000 units, or 3600
    // seconds, after the start.
    recipe.attributes = {
        TextAttribute(u"WM/SubTitle", u"The Storm"),
        TextAttribute(u"WM/SubTitleDescription", u"A boat goes missing."),
        TextAttribute(u"WM/MediaOriginalChannel", u"12"),
        TextAttribute(u"WM/Genre", u"Drama", Place::Metadata),
        TickAttribute(u"WM/WMRVEncodeTime", 632000000000000000ull),
        TickAttribute(u"WM/WMRVEndTime", 632000000000000000ull + 36000000000ull, Place::Extended),
    };
    return recipe;
}

// Gives each test its own scratch folder and registry. The store is opened only after the
// environment variable is set and the folder made, since its path is looked up at that moment.
class RecordingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TestSupport::MakeScratchFolder("recordings");
        const char* old = std::getenv("VELMORA_REGISTRY_DIR");
        oldRegistry_ = old ? old : "";
        ::setenv("VELMORA_REGISTRY_DIR", (folder_ + "/registry").c_str(), 1);
        std::filesystem::create_directories(folder_ + "/registry");
        machine_ = std::make_unique<Os::RegistryStore>(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                                                       Os::RegistryStore::Access::ReadWrite);
    }
    void TearDown() override {
        // The store is closed before the variable goes back to its old value.
        machine_.reset();
        // An unset variable and an empty one were both saved as an empty string, and both end up
        // unset.
        if (oldRegistry_.empty()) {
            ::unsetenv("VELMORA_REGISTRY_DIR");
        } else {
            ::setenv("VELMORA_REGISTRY_DIR", oldRegistry_.c_str(), 1);
        }
    }
    std::string Write(const std::string& name, const DvrMsRecipe& recipe) {
        const std::string path = folder_ + "/" + name;
        // Lets a name carry a subfolder, as in "one/a.dvr-ms".
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(MediaFixtures::WriteDvrMs(recipe, path));
        return path;
    }
    static std::u16string U16(const std::string& path) { return Os::FromNativePath(path); }
    // Builds a multi-string value: each path ends in a null and one more null ends the list, so
    // two folders give "one", null, "two", null, null. An empty list leaves the single closing
    // null. The size is passed in bytes, two for each character.
    void WatchFolders(const std::vector<std::string>& folders) {
        std::u16string multi;
        for (const std::string& folder : folders) {
            multi += U16(folder) + u'\0';
        }
        multi += u'\0';
        ASSERT_EQ(machine_->CreateKey(kRecordingKey), Os::RegistryStatus::Success);
        ASSERT_EQ(machine_->SetValue(kRecordingKey, kWatchedFolders, Os::REG_MULTI_SZ, multi.data(), multi.size() * 2),
                  Os::RegistryStatus::Success);
    }
    // Returns the file names in the order the search visits them, and checks on the way that each
    // record was filled with the title of Episode.
    std::vector<std::string> Found() {
        std::vector<std::string> names;
        ForEachRecording([&](const std::u16string& path, const RecordingInfo& info) {
            names.push_back(std::filesystem::path(Os::ToNativePath(path)).filename().string());
            EXPECT_EQ(info.title, u"Harbour Lights");
        });
        return names;
    }

    std::string folder_;
    std::string oldRegistry_;
    std::unique_ptr<Os::RegistryStore> machine_;
};

TEST_F(RecordingsTest, TypedAttributesOfAllThreePlacesFillTheRecord) {
    const std::string path = Write("episode.dvr-ms", Episode());
    RecordingInfo info;
    // A value left from an earlier read must not survive.
    info.title = u"left over";
    ASSERT_TRUE(ReadRecordingInfo(U16(path), info));
    EXPECT_EQ(info.title, u"Harbour Lights");
    EXPECT_EQ(info.subtitle, u"The Storm");
    EXPECT_EQ(info.description, u"A boat goes missing.");
    EXPECT_EQ(info.channel, u"12");
    EXPECT_EQ(info.genre, u"Drama");
    // 632000000000000000 units less the 621355968000000000 between year 1 and 1970, divided by
    // 10000000, give 1064403200.
    EXPECT_EQ(info.start, 1064403200) << "2003-09-24 11:33:20 UTC";
    EXPECT_EQ(info.end, 1064403200 + 3600);
    EXPECT_EQ(info.fileSize, std::filesystem::file_size(path));
    EXPECT_EQ(info.durationSeconds, 90061u) << "the play duration less the preroll, in whole seconds";
}

TEST_F(RecordingsTest, NamesAreExactAndTypesMustMatch) {
    DvrMsRecipe recipe;
    recipe.title = u"";
    recipe.attributes = {
        TextAttribute(u"title", u"lower-case name"),
        TextAttribute(u"WM/genre", u"lower-case name"),
        {u"WM/SubTitle", Type::Dword, {}, 7, Place::Extended, 0},
        {u"WM/WMRVEncodeTime", Type::Dword, {}, 7, Place::Extended, 0},
        TextAttribute(u"WM/MediaOriginalChannel", u"of stream 1", Place::Metadata),
        TextAttribute(u"WM/SubTitleDescription", std::u16string(300, u'x')),
    };
    // Index 4 is the channel in the list above, so a change to the order of that list has to be
    // followed here.
    recipe.attributes[4].stream = 1;
    const std::string path = Write("names.dvr-ms", recipe);
    RecordingInfo info;
    ASSERT_TRUE(ReadRecordingInfo(U16(path), info));
    EXPECT_EQ(info.title, u"");
    EXPECT_EQ(info.genre, u"");
    EXPECT_EQ(info.subtitle, u"");
    EXPECT_EQ(info.channel, u"") << "only stream 0's attributes count";
    // The text of 300 characters is cut to 255.
    EXPECT_EQ(info.description, std::u16string(255, u'x'));
    // No encode time (a 32-bit one is not one): start and end are the file's last-write time.
    const std::time_t written = 1262304000; // 2010-01-01 00:00 UTC
    // The file clock may count from another epoch than time_t, so the wanted time is set as an
    // age: now less the seconds passed since then. As time() drops fractions, the result may be up
    // to a second off.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::seconds(std::time(nullptr) - written));
    ASSERT_TRUE(ReadRecordingInfo(U16(path), info));
    EXPECT_NEAR(static_cast<double>(info.start), static_cast<double>(written), 1.0);
    EXPECT_EQ(info.end, info.start);
}

TEST_F(RecordingsTest, BrokenHeadersAreNotRead) {
    const std::vector<uint8_t> good = MediaFixtures::DvrMsBytes(Episode());
    struct Case {
        const char* what;
        size_t offset; // where a 64-bit size is replaced, or the length to keep
        uint64_t value;
        bool cut;
    };
    // An object starts with a 16-byte GUID and then its 64-bit size, so offset 16 is the header's
    // own size. The header's fixed part takes 30 bytes, which puts the size of the first object
    // inside it at 30 + 16. A size of 10 is less than the 24 bytes that GUID and size take up.
    const Case cases[] = {
        {"the header's size runs past the file", 16, good.size() + 1, false},
        {"the file properties run past the header", 30 + 16, good.size(), false},
        {"an object shorter than its own header", 30 + 16, 10, false},
        {"the file ends inside the header", 100, 0, true},
        {"no header at all", 0, 0, true},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so that one fault at a time is tested.
        std::vector<uint8_t> bytes = good;
        if (c.cut) {
            bytes.resize(c.offset);
        } else {
            for (int i = 0; i < 8; ++i) {
                // The size is stored with its lowest byte first: 10 becomes 0A and seven zero
                // bytes.
                bytes[c.offset + i] = static_cast<uint8_t>(c.value >> (8 * i));
            }
        }
        const std::string path = folder_ + "/broken.dvr-ms";
        TestSupport::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
        RecordingInfo info;
        EXPECT_FALSE(ReadRecordingInfo(U16(path), info)) << c.what;
        // A refused file leaves no half-filled title behind.
        EXPECT_EQ(info.title, u"") << c.what;
    }
    RecordingInfo info;
    EXPECT_FALSE(ReadRecordingInfo(U16(folder_ + "/missing.dvr-ms"), info));
}

TEST_F(RecordingsTest, WatchedFoldersAreSearchedInOrder) {
    EXPECT_TRUE(Found().empty()) << "no key";
    Write("one/a.dvr-ms", Episode());
    // The extension is matched without regard to case, but it must be the last one: the .bak file
    // below is not found.
    Write("one/B.DVR-MS", Episode());
    Write("one/c.dvr-ms.bak", Episode());
    Write("two/d.dvr-ms", Episode());
    // Has the right extension but no readable header, so the search passes over it.
    TestSupport::WriteFileBytes(folder_ + "/two/e.dvr-ms", "not a recording");
    WatchFolders({});
    EXPECT_TRUE(Found().empty()) << "an empty value";
    // The folder "none" does not exist; it is skipped and the search goes on to the next.
    WatchFolders({folder_ + "/one", folder_ + "/none", folder_ + "/two"});
    std::vector<std::string> found = Found();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[2], "d.dvr-ms") << "the first folder's files come first";
    // The order of files within a folder is up to the file system, so the first two are sorted
    // before the comparison. Capital B sorts before small a.
    std::sort(found.begin(), found.begin() + 2);
    EXPECT_EQ(found, (std::vector<std::string>{"B.DVR-MS", "a.dvr-ms", "d.dvr-ms"}));

    CProgramList list;
    // Must be gone after loading; otherwise the count would be 4.
    list.AddItem(u"/old", u"Old", {}, {}, u"1", {}, 0, 0, 0, 0);
    LoadRecordings(list);
    ASSERT_EQ(list.Count(), 3) << "emptied, then filled";
    list.Fill(true);
    EXPECT_EQ(list.View().rows[0].text, u"8Harbour Lights - The Storm");
    uint64_t size = 0;
    int64_t duration = 0;
    list.TakeRowCheck(0, true);
    ASSERT_EQ(list.CountSelection(size, duration), 1);
    ProgramItem item;
    ASSERT_TRUE(list.GetSelected(0, item));
    EXPECT_EQ(item.channelText, u" Ch 12");
    EXPECT_EQ(item.start, 1064403200);
    EXPECT_EQ(duration, 90061);
}

TEST_F(RecordingsTest, PicturesFromTheSettingOrShipped) {
    // Read before the setting is written, so this is the folder used without one.
    const std::u16string shipped = PictureFolder();
    const std::vector<std::u16string> names = ControlPictureNames();
    EXPECT_EQ(names.size(), 39u);
    for (const std::u16string& name : names) {
        // The name is appended directly, so the folder has to end in a separator.
        EXPECT_TRUE(std::filesystem::exists(Os::ToNativePath(shipped + name))) << Os::ToNativePath(shipped + name);
    }
    ASSERT_EQ(machine_->CreateKey(kReelcraftuiKey), Os::RegistryStatus::Success);
    const std::u16string own = U16(folder_) + u"/own";
    // The size is in bytes and includes the terminating null.
    machine_->SetValue(kReelcraftuiKey, u"PNGFolder", Os::REG_SZ, own.c_str(), (own.size() + 1) * 2);
    // The separator is added when the setting lacks it, and the folder is taken although it was
    // never created.
    EXPECT_EQ(PictureFolder(), own + u"/");
}

} // namespace
} // namespace Velmora
