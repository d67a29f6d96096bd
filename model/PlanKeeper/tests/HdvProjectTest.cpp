// Tests of the HDV project file: its document, the round trip, one disc's share and the import of a
// disc's movies.
#include "PlanKeeperTestSupport.h"

#include "HdvPlanKeeper.h"
#include "PlanKeeperCommandContext.h"
#include "PlanKeeperObservable.h"

#include "PlanKeeper/ILPlanKeeper.h"
#include "PlanKeeper/PlanKeeperCommandId.h"
#include "PhotoKeeper/ILPhotoKeeper.h"
#include "StyleKeeper/ILDvdTheme.h"
#include "StyleKeeper/ILThemeCategory.h"

#include "AssetItem/ILAssetItemManager.h"
#include "CoreKit/LDateTime.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/LXmlFileWriter.h"
#include "DiscLayout/ILStructCut.h"
#include "DiscLayout/ILStructCutList.h"
#include "DiscLayout/ILStructDvd.h"
#include "DiscLayout/ILStructMediaUnit.h"
#include "MediaFixtures/FixturePath.h"
#include "TestSupport/ScratchFolder.h"
#include "Utility/ILHdDiscMediaInfo.h"
#include "Utility/ILHdDiscMediaInfoList.h"
#include "Utility/ILHdDiscMediaKey.h"
#include "Utility/LUnique.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/DiskSpace.h"
#include "OsDoubles/TestDriveTable.h"
#include "OsDoubles/TestDiskSpace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

using namespace Velmora;
using namespace PlanKeeperTest;
namespace fs = std::filesystem;

// Runs the HDV plan keeper on real files in scratch folders and compares what it writes, reads
// back or imports. The first fixture calls the keeper class directly and gets the written bytes
// back from Save. The second goes through the plan keeper interface, whose commands report to an
// observer, so a test takes the outcome from the waiter before it looks at the structure or the
// folders. Both use one NTSC movie and the structure of the base fixture. Spans are given in
// frames with an exclusive end, while the document's out_point names the last frame.
std::unique_ptr<ILHdDiscMediaInfoList> DiscList(const std::vector<std::tuple<unsigned long, std::string, long long, long long>>& pieces) {
    std::unique_ptr<ILHdDiscMediaInfoList> list(ILHdDiscMediaInfoList::Create());
    for (const auto& [id, name, in, out] : pieces) {
        std::unique_ptr<ILHdDiscMediaInfo> info(ILHdDiscMediaInfo::Create());
        std::unique_ptr<ILHdDiscMediaKey> clip(ILHdDiscMediaKey::Create());
        std::unique_ptr<ILHdDiscMediaKey> file(ILHdDiscMediaKey::Create());
        // The clip key carries the id of the media item in the structure, while the file key holds
        // the name and span that the piece has on the disc. Save pairs a cut with its disc file
        // through that id.
        clip->SetId(static_cast<uint32_t>(id));
        file->SetName(Wide(name));
        LVideoTime first;
        first.SetFrameIndex(in);
        LVideoTime last;
        last.SetFrameIndex(out);
        // The end is exclusive: a piece given as 0 to 12 is saved with in_point 0 and out_point
        // 11.
        file->SetTimeSpan(LVideoTimeSpan(first, last));
        info->SetClipKey(*clip);
        info->SetFileKey(*file);
        list->PushBack(*info);
    }
    return list;
}

class HdvProjectTest : public ProjectFixture {
protected:
    void SetUp() override {
        // The base must run first, since it creates m_structure and switches it away from NTSC;
        // set earlier, the setting below would have no structure to act on.
        ProjectFixture::SetUp();
        // The NTSC fixture movie carries sound.
        m_structure->GetStructDvd()->SetNtscSetting(true);
        m_folder = TestSupport::MakeScratchFolder("hdv");
        // One path serves every save of a test, so a second Save replaces the document of the
        // first. Compare or keep the returned bytes before saving again.
        m_path = m_folder + "/Trip.rlq";
    }

    // Registers the fixture movie as a video or audio item and narrows it to the frames from
    // inFrame up to, but not including, outFrame. The disc share test depends on the items of
    // different cuts having different ids, although they all come from the same file.
    std::shared_ptr<ILAssetItem> Item(bool video, long long inFrame, long long outFrame) {
        const LFile file(Wide(MediaFixtures::FixturePath("dv_ntsc.dv")), 0);
        auto item = video ? GetAssetItemManager()->RegisterVideo(file) : GetAssetItemManager()->RegisterAudio(file);
        EXPECT_NE(item, nullptr);
        LVideoTime in;
        in.SetFrameIndex(inFrame);
        LVideoTime out;
        out.SetFrameIndex(outFrame);
        item->SetSpan(LVideoTimeSpan(in, out));
        return item;
    }
    // A cut of the DV fixture over frames [in, out).
    void AddCut(ILStructCutList& list, const char16_t* caption, long long in, long long out) {
        list.MakeStructCut();
        // The new cut is appended, so it is found at the count less one: index 0 in a list that
        // was empty.
        ILStructCut& cut = *list.GetStructCut(list.GetCutCount() - 1);
        // Picture and sound get the same span, so neither outlasts the other in the cut.
        cut.AddMediaUnitFromMedia(Item(true, in, out), Item(false, in, out));
        cut.SetCaptionTitle(caption);
    }

    // Each call has its own context, so the result checked below belongs to this save alone.
    // Without a disc list the whole structure is written; with one, only the pieces it names.
    std::string Save(ILDvdStructManager& structure, ILHdDiscMediaInfoList* disc = nullptr) {
        PlanKeeperObservable observable;
        PlanKeeperCommandContext context(observable);
        LXmlFileWriter writer(Wide(m_path));
        HdvPlanKeeper(structure, *m_styles, context).Save(writer, disc);
        EXPECT_EQ(context.Result().GetResult(), COMMAND_RESULT_COMPLETED);
        EXPECT_EQ(context.Result().GetCommandId(), PLANKEEPER_SAVE_PROJECT);
        // The writer is closed before the file is read back, so that the bytes compared are the
        // complete document.
        writer.Close();
        return TestSupport::ReadFileBytes(m_path);
    }

    // The GUIDs are taken from the selected category and theme at run time, so the expected
    // documents follow the selection instead of repeating fixed values.
    std::string ThemeAttributes() {
        return "active_category_guid=\"" + Narrow(m_styles->GetSelectedThemeCategory()->GetGuid().GetGuidString()) +
               "\" active_theme_guid=\"" +
               Narrow(m_styles->GetSelectedThemeCategory()->GetSelectedTheme()->GetGuid().GetGuidString()) + "\"";
    }

    std::string m_folder;
    std::string m_path;
};

TEST_F(HdvProjectTest, DocumentHoldsThemeFoldersCutsAndFrameSpans) {
    // A structure without cut lists still gives a full document: the theme element and the Dvd
    // element are written, and no CutList stands between them.
    EXPECT_EQ(Save(*m_structure), "<?xml version=\"1.0\"?>\r\n<ReelcraftHdvProject version=\"1.0\"><ThemeInfomation "
                                  "content_title=\"\" " + ThemeAttributes() +
                                      "/><Dvd system_information=\"ntsc\"/></ReelcraftHdvProject>\r\n");
    m_structure->GetStructDvd()->SetDiscTitle(u"Alps");
    m_structure->MakeCutList();
    ILStructCutList& list = *m_structure->GetCutList(0);
    list.SetCutListName(u"Trip");
    AddCut(list, u"Start", 0, 30);
    AddCut(list, u"Top", 5, 35);
    ILStructCut& first = *list.GetStructCut(0);
    LVideoTime thumbnail;
    thumbnail.SetFrameIndex(10);
    // The thumbnail frame becomes the in_point of the Cut element, which is separate from the
    // in_point of its Video. The first cut therefore shows 10 outside and 0 inside. The second has
    // no thumbnail set and shows 0 outside, although its movie starts at frame 5.
    first.SetThumbnailIndexTime(thumbnail);
    // Only the first cut gets a recording time, which shows that the attribute is left out for a
    // cut without one.
    first.SetRecordingDateTime(LDateTime(int64_t{1700000000}));
    // The second cut differs from the first in both flags, so each attribute is seen with both of
    // its values: chapter on and off, bilingual false and true.
    list.GetStructCut(1)->SetDisplayOnMenu(false);
    list.GetStructCut(1)->GetMediaUnit(0)->SetBilingual(true);
    EXPECT_EQ(Save(*m_structure),
              "<?xml version=\"1.0\"?>\r\n<ReelcraftHdvProject version=\"1.0\"><ThemeInfomation content_title=\"Alps\" " +
                  ThemeAttributes() +
                  "/><CutList cut_list_name=\"Trip\"><Cut chapter=\"on\" caption_title=\"Start\" in_point=\"10\" "
                  "recording_date_time=\"1700000000\" bilingual=\"false\"><Video source=\"" +
                  MediaFixtures::FixturePath("dv_ntsc.dv") +
                  "\" in_point=\"0\" out_point=\"29\"/></Cut><Cut chapter=\"off\" caption_title=\"Top\" in_point=\"0\" "
                  "bilingual=\"true\"><Video source=\"" + MediaFixtures::FixturePath("dv_ntsc.dv") +
                  "\" in_point=\"5\" out_point=\"34\"/></Cut></CutList><Dvd system_information=\"ntsc\"/>"
                  "</ReelcraftHdvProject>\r\n");
}

// An out_point is one less than the end of the span, so loading has to add the frame back. The cut
// over 5 to 36 is saved with out_point 35; if loading took 35 as the exclusive end, the second
// save would write 34 and the bytes would differ.
TEST_F(HdvProjectTest, SaveLoadSaveGivesTheSameFile) {
    m_structure->GetStructDvd()->SetDiscTitle(u"Alps");
    m_structure->MakeCutList();
    m_structure->GetCutList(0)->SetCutListName(u"Trip");
    AddCut(*m_structure->GetCutList(0), u"Start", 0, 30);
    AddCut(*m_structure->GetCutList(0), u"Top", 5, 36);
    m_structure->GetCutList(0)->GetStructCut(1)->SetRecordingDateTime(LDateTime(2026, 1, 2, 3, 4, 5));
    m_structure->MakeCutList();
    m_structure->GetCutList(1)->SetCutListName(u"Winter");
    AddCut(*m_structure->GetCutList(1), u"Snow", 10, 40);
    const std::string saved = Save(*m_structure);

    // Emptied first, so the two cut lists counted after the load can only come from the file.
    m_structure->ClearStructure();
    PlanKeeperObservable observable;
    PlanKeeperCommandContext context(observable);
    {
        // The inner block ends the reader's life before the last Save opens the same path for
        // writing.
        LXmlFileReader reader(Wide(m_path));
        HdvPlanKeeper(*m_structure, *m_styles, context).Load(reader, Wide(m_path));
    }
    EXPECT_EQ(context.Result().GetCommandId(), PLANKEEPER_LOAD_PROJECT);
    EXPECT_EQ(context.Result().GetResult(), COMMAND_RESULT_COMPLETED) << context.Result().GetError();
    EXPECT_EQ(Narrow(context.Result().GetNavigationArea()), "HDVProject");
    EXPECT_EQ(context.Result().GetProjectKind(), PLANKEEPER_HDV_PROJECT);
    ASSERT_EQ(m_structure->GetCutListCount(), 2u);
    EXPECT_EQ(Save(*m_structure), saved) << "spans neither grow nor shrink";
}

TEST_F(HdvProjectTest, DiscShareIsItsRangeUnderTheDiscNames) {
    m_structure->MakeCutList();
    ILStructCutList& list = *m_structure->GetCutList(0);
    list.SetCutListName(u"Trip");
    for (int cut = 0; cut < 4; ++cut) {
        AddCut(list, u"c", 0, 30);
        // All four cuts are kept off the menu, yet the first cut of the disc's share is expected
        // with chapter on. The next one keeps its off, so the change touches only the cut that
        // opens the disc.
        list.GetStructCut(static_cast<unsigned>(cut))->SetDisplayOnMenu(false);
    }
    // The id comes from the video item of the cut's first media unit; it ties a disc file to its
    // cut, as the names on the disc differ from the movie's own path.
    const unsigned long second = list.GetStructCut(1)->GetMediaUnit(0)->GetMediaItem()->GetID();
    const unsigned long third = list.GetStructCut(2)->GetMediaUnit(0)->GetMediaItem()->GetID();
    // The second cut's movie is split: its end lies on this disc.
    auto disc = DiscList({{second, "00002.m2t", 0, 12}, {third, "00003.m2t", 0, 30}});
    const std::string document = Save(*m_structure, disc.get());
    EXPECT_NE(document.find("<CutList cut_list_name=\"Trip\"><Cut chapter=\"on\" caption_title=\"c\" in_point=\"0\" "
                            "bilingual=\"false\"><Video source=\"00002.m2t\" in_point=\"0\" out_point=\"11\"/></Cut>"
                            "<Cut chapter=\"off\" caption_title=\"c\" in_point=\"0\" bilingual=\"false\"><Video "
                            "source=\"00003.m2t\" in_point=\"0\" out_point=\"29\"/></Cut></CutList>"),
              std::string::npos)
        << document;
    // The search starts at the last file name, so it would find a fourth cut written after the
    // third. The first cut is ruled out above, where 00002.m2t comes directly after the CutList
    // tag.
    EXPECT_EQ(document.find("<Cut ", document.find("00003.m2t")), std::string::npos) << "only the disc's cuts";
}

// Adds a plan keeper and a drive table whose removable drive is a folder holding three copies of
// the movie. A test writes the disc's project file with WriteDisc, runs Import and then compares
// Copies and the structure.
class HdDiscImportTest : public HdvProjectTest {
protected:
    void SetUp() override {
        HdvProjectTest::SetUp();
        m_stills.reset(CreatePhotoKeeper(*m_runner, *m_structure, *GetAssetItemManager(), *m_effects));
        m_keeper.reset(CreatePlanKeeper(*m_runner, *m_structure, *m_styles, *m_stills));
        // The waiter is attached before any command starts, so no final report can be missed.
        m_keeper->AddObserver(&m_waiter);
        // The disc lies one level below its scratch folder, which leaves room beside it for a file
        // that is outside the disc.
        m_disc = TestSupport::MakeScratchFolder("disc") + "/VideoFiles";
        fs::create_directories(m_disc);
        // The table is handed over by pointer, so m_drives has to stay alive until the base
        // TearDown takes it out again.
        m_drives = {Os::DriveEntry{u'E', Wide(m_disc).Text(), Os::DriveEntry::Kind::Removable}};
        Os::SetTestDriveTable(&m_drives);
        m_work = Narrow(LUnique::GetInstance()->GetWorkAndCaptureFolder().GetPath());
        // Copies counts every .m2t file in the work folder, so a leftover would spoil the counts.
        // It returns a finished list, so removing files here does not disturb a running directory
        // iteration.
        for (const std::string& name : Copies()) {
            fs::remove(m_work + "/" + name);
        }
        const std::string movie = TestSupport::ReadFileBytes(MediaFixtures::FixturePath("dv_ntsc.dv"));
        for (const char* name : {"00001.m2t", "00002.m2t", "00003.m2t"}) {
            TestSupport::WriteFileBytes(m_disc + "/" + name, movie);
        }
    }
    void TearDown() override {
        // A probe is a local of the test that installs it, so the pointer is dropped before
        // anything else is taken down.
        Os::SetTestDiskSpaceProbe(nullptr);
        // The runner goes before the keepers that were created with it. After the explicit
        // Release, release() only gives up the pointer, so the deleter does not release the object
        // a second time and the reset in the base finds nothing.
        m_runner->Release();
        m_runner.release();
        m_keeper.reset();
        m_stills.reset();
        HdvProjectTest::TearDown();
    }

    // Writes one cut per source, in the given order and over frames 0 to 29. The names go into the
    // XML without escaping, so they must not contain quotes, ampersands or angle brackets.
    void WriteDisc(const std::vector<std::string>& sources) {
        std::string cuts;
        for (const std::string& source : sources) {
            cuts += "<Cut chapter=\"on\" caption_title=\"c\" in_point=\"0\"><Video source=\"" + source +
                    "\" in_point=\"0\" out_point=\"29\"/></Cut>";
        }
        // The list is called Disc here while Import passes Imported, so a test can tell which of
        // the two names the new cut list got.
        TestSupport::WriteFileBytes(m_disc + "/RlqHDPj.xml", "<?xml version=\"1.0\"?><ReelcraftHdvProject version=\"1.0\">"
                                                             "<CutList cut_list_name=\"Disc\">" + cuts +
                                                                 "</CutList><Dvd system_information=\"ntsc\"/>"
                                                                 "</ReelcraftHdvProject>");
    }
    // Blocks until the first report that is not progress. If none comes within the waiter's time
    // limit, the outcome has kind -1, which matches no expected result.
    PlanOutcome Import() {
        m_keeper->LoadProjectNoReset(Wide(m_disc + "/RlqHDPj.xml"), u"Imported");
        return m_waiter.Next();
    }
    std::vector<std::string> Copies() const {
        std::vector<std::string> names;
        // The iteration order is unspecified, so callers compare the number and pattern of the
        // names, not their positions.
        for (const auto& entry : fs::directory_iterator(m_work)) {
            if (entry.path().extension() == ".m2t") {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    std::unique_ptr<ILPhotoKeeper, Releaser<ILPhotoKeeper>> m_stills;
    std::unique_ptr<ILPlanKeeper, Releaser<ILPlanKeeper>> m_keeper;
    FinalResultWaiter m_waiter;
    std::string m_disc;
    std::string m_work;
};

TEST_F(HdDiscImportTest, MoviesAreCopiedOnceAndCutsBuiltOverTheCopies) {
    // The first movie is named twice: three cuts are expected, but only two copies.
    WriteDisc({"00001.m2t", "00002.m2t", "00001.m2t"});
    const PlanOutcome outcome = Import();
    EXPECT_EQ(outcome.id, PLANKEEPER_IMPORT_PROJECT);
    ASSERT_EQ(outcome.kind, COMMAND_RESULT_COMPLETED) << outcome.error;
    const std::vector<std::string> copies = Copies();
    ASSERT_EQ(copies.size(), 2u);
    for (const std::string& name : copies) {
        EXPECT_TRUE(std::regex_match(name, std::regex("HDDisc[0-9a-f]{6}\\.m2t"))) << name;
    }
    ASSERT_EQ(m_structure->GetCutListCount(), 1u);
    ILStructCutList& list = *m_structure->GetCutList(0);
    EXPECT_EQ(list.GetCutListName(), u"Imported");
    ASSERT_EQ(list.GetCutCount(), 3u);
    // The third cut repeats the first movie. Its path lies in the work folder, so a repeated name
    // leads to the copy as well and not back to the disc.
    const std::string used = Narrow(list.GetStructCut(2)->GetMediaUnit(0)->GetMediaItem()->GetPathName());
    EXPECT_EQ(fs::path(used).parent_path(), fs::path(m_work));
    EXPECT_TRUE(m_keeper->GetProjectPath().Text().empty()) << "a disc is not the open project";
}

// Opened as the user's project, the same file is read in place, without copies.
TEST_F(HdDiscImportTest, LoadProjectReadsAnHdvFileInPlace) {
    WriteDisc({"00001.m2t", "00002.m2t"});
    // Import resolves the same names against the disc folder, but here they are taken as they
    // stand. The bare name 00001.m2t then finds no movie, and the load fails without copying
    // anything.
    m_keeper->LoadProject(Wide(m_disc + "/RlqHDPj.xml"));
    const PlanOutcome outcome = m_waiter.Next();
    EXPECT_EQ(outcome.id, PLANKEEPER_LOAD_PROJECT);
    EXPECT_EQ(outcome.kind, COMMAND_RESULT_FAILED) << "the names are not paths of their own";
    EXPECT_EQ(outcome.error, PLANKEEPER_MEDIA_FAILED);
    EXPECT_TRUE(Copies().empty());

    // This file names its movie by full path and leaves out the theme, the Dvd element and the
    // attributes of the cut, so it also shows that loading can do without them.
    TestSupport::WriteFileBytes(m_path, "<ReelcraftHdvProject version=\"1.0\"><CutList cut_list_name=\"Own\"><Cut>"
                                        "<Video source=\"" + m_disc + "/00001.m2t\" in_point=\"0\" "
                                        "out_point=\"29\"/></Cut></CutList></ReelcraftHdvProject>");
    m_keeper->LoadProject(Wide(m_path));
    const PlanOutcome own = m_waiter.Next();
    EXPECT_EQ(own.kind, COMMAND_RESULT_COMPLETED) << own.error;
    ASSERT_EQ(m_structure->GetCutListCount(), 1u);
    EXPECT_EQ(m_structure->GetCutList(0)->GetCutListName(), u"Own");
    EXPECT_EQ(Narrow(m_keeper->GetProjectPath()), m_path);
}

TEST_F(HdDiscImportTest, NoRoomForAFolderOrTheFilesFails) {
    WriteDisc({"00001.m2t"});
    // Sixteen cut lists leave no place for another, so the import fails with a code of its own,
    // different from the one for media that cannot be copied.
    for (unsigned index = 0; index < 16; ++index) {
        m_structure->MakeCutList();
        AddCut(*m_structure->GetCutList(index), u"c", 0, 30);
    }
    PlanOutcome outcome = Import();
    EXPECT_EQ(outcome.kind, COMMAND_RESULT_FAILED);
    EXPECT_EQ(outcome.error, PLANKEEPER_IMPORT_FAILED);

    // With the structure empty again, the next failure can only come from the disk space.
    m_structure->ClearStructure();
    struct Probe : Os::DiskSpaceProbe {
        uint64_t free = 0;
        int Query(const std::u16string&, Os::DiskSpace& space) override {
            // Every path gets the same answer, and free is read at each query, so the test can
            // change it between imports without installing the probe again.
            space.freeBytes = free;
            space.totalBytes = free;
            return 0;
        }
    } probe;
    const uint64_t size = fs::file_size(m_disc + "/00001.m2t");
    Os::SetTestDiskSpaceProbe(&probe);
    // One byte less than the file needs is refused and the exact size is accepted, so the limit
    // lies at the size of the movie itself, with no reserve on top.
    probe.free = size - 1;
    outcome = Import();
    EXPECT_EQ(outcome.error, PLANKEEPER_IMPORT_MEDIA_FAILED);
    EXPECT_TRUE(Copies().empty());
    probe.free = size;
    EXPECT_EQ(Import().kind, COMMAND_RESULT_COMPLETED) << "exactly enough room proceeds";
}

// Cancelling while the second of three files is copied removes the first copy too.
TEST_F(HdDiscImportTest, CancelDuringACopyRemovesEveryCopy) {
    WriteDisc({"00001.m2t", "00002.m2t", "00003.m2t"});
    struct Canceller : QelObserver {
        ILPlanKeeper* keeper = nullptr;
        void update(QelObservable&, void* record) override {
            const auto& result = *static_cast<const LPlanKeeperCommandResult*>(record);
            // The three files are equally large, so the first is done at about 33 percent and the
            // second at about 67. The first report above 40 therefore falls within the second
            // file.
            if (result.GetResult() == COMMAND_RESULT_PROGRESS && result.GetProgress() > 40) {
                keeper->CancelProjectImport();
            }
        }
    } canceller;
    // The pointer is set before the observer is attached, because update uses it without a check.
    canceller.keeper = m_keeper.get();
    m_keeper->AddObserver(&canceller);
    const PlanOutcome outcome = Import();
    // The canceller is a local, so it is detached before it goes out of scope, and only after the
    // final report has come.
    m_keeper->RemoveObserver(&canceller);
    EXPECT_EQ(outcome.kind, COMMAND_RESULT_ABORTED);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(m_structure->GetCutListCount(), 0u);
}

// A disc's names never reach outside its folder.
TEST_F(HdDiscImportTest, NamesOutsideTheDiscFolderAreRefused) {
    const std::string outside = fs::path(m_disc).parent_path().string() + "/secret.m2t";
    // The file outside is a valid movie, so a refusal can only be due to where it lies and not to
    // its content.
    TestSupport::WriteFileBytes(outside, TestSupport::ReadFileBytes(m_disc + "/00001.m2t"));
    fs::create_symlink(outside, m_disc + "/link.m2t");
    // Three ways out of the folder are tried: a step to the parent, a full path, and a plain name
    // that is a link to the outside. The last one looks harmless as text and shows only when the
    // link is followed.
    WriteDisc({"../secret.m2t", outside, "link.m2t"});
    const PlanOutcome outcome = Import();
    // With all three names refused nothing is left to import, which counts as aborted, not as
    // failed.
    EXPECT_EQ(outcome.kind, COMMAND_RESULT_ABORTED) << "no movie of the disc's own";
    EXPECT_TRUE(Copies().empty());
    EXPECT_EQ(m_structure->GetCutListCount(), 0u);
}

} // namespace
