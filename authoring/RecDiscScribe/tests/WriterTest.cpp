// The writer on the simulated DVD-VR recorder: normal writing, skipped files, adding mode, video
// system checks, direct recording, a full disc, engine faults and aborts.
#include "RecDiscScribeTestSupport.h"

#include "TestSupport/ScratchFolder.h"
#include "Utility/LWritingSetting.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

using RecTest::Result;
using Velmora::LString;

namespace {

// Runs the whole writer against a simulated recorder and judges it from three sides: the events an
// observer logs, the calls the engine received and the content left on the disc. A test puts files
// into the manager, starts the writing, ends the input or aborts, and waits for an event before it
// looks at anything. The writer works on its own thread, so a test that checks the final state
// also waits for the writer or releases the manager first. Recorder settings and injected errors
// are shared by the whole program and have to be in place before the writing starts.
constexpr size_t kMovieBytes = 3000000;

LString U16(const std::string& s) { return LString(Velmora::Os::Utf8ToUtf16(s)); }

// Compares whole strings, so the argument counts too: "CloseDisc 1", where the disc is kept, and
// "CloseDisc 2", where it is abandoned, are counted apart.
size_t CountOf(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

// Keeps the order of the log, so the first element is the earliest record and the last one the
// latest. The result may be empty; the tests that take element 0 have waited for that event
// before.
std::vector<Result> OfEvent(const std::vector<Result>& results, int32_t event) {
    std::vector<Result> found;
    std::copy_if(results.begin(), results.end(), std::back_inserter(found),
                 [event](const Result& r) { return r.event == event; });
    return found;
}

class WriterTest : public RecTest::RecorderFixture {
protected:
    // A complete movie in the plan, its program data from a source.
    void AddMovie(const std::string& name, char fill, bool pal = false, std::vector<long long> chapters = {},
                  size_t bytes = kMovieBytes) {
        const std::string path = MoviePath(name);
        // The movie is written before its source is handed over, so the writer finds it whole. The
        // fill character tells the movies apart when the disc's bytes are compared.
        RecTest::WriteMovie(path, bytes, pal, false, fill);
        Velmora::LVideoSourceList sources;
        sources.AddVideoSource(RecTest::Source(path, Velmora::Os::Utf8ToUtf16(name),
                                               Velmora::Os::Utf8ToUtf16("The " + name), u"Station", chapters));
        manager_->AddVideoSources(sources);
    }
    // Builds the bytes that AddMovie wrote to the file, provided that fill, size and video system
    // are the same as there.
    std::string Movie(char fill, size_t bytes = kMovieBytes, bool pal = false) {
        return RecTest::MovieBytes(bytes, pal, false, fill);
    }
};

TEST_F(WriterTest, CompleteFilesBecomeProgramsWithTheirDataAndProgressRunsToTheEnd) {
    AddMovie("first.mpg", 'a', false, {60000, 120000});
    AddMovie("second.mpg", 'b');
    manager_->SetDiscName(LString(u"Holiday"), LString(u"Holiday"));
    manager_->SetCharacterSet(20);
    manager_->FinishInput();
    manager_->StartWriting();
    ASSERT_TRUE(log_.WaitForEvent(204));
    // The event arrives from the writer's thread while that thread may still be running, so the
    // log, the calls and the disc are read only after it has ended.
    manager_->WaitForWriter();

    const std::vector<Result> results = log_.Results();
    const std::vector<Result> progress = OfEvent(results, 203);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().progress, 100u);
    EXPECT_EQ(progress.back().remaining, 0);
    // Starts at 1, so the first progress record is not held to this step and kind.
    for (size_t i = 1; i < progress.size(); ++i) {
        EXPECT_EQ(progress[i].step, 21);
        EXPECT_EQ(progress[i].kind, 1);
    }
    EXPECT_TRUE(OfEvent(results, 107).empty());
    EXPECT_EQ(results.back().event, 204);
    EXPECT_EQ(results.back().command, 8006);
    EXPECT_EQ(results.back().kind, 2);
    const std::vector<std::string> calls = RecTest::EngineCalls();
    // A new disc is initialised with 1 as the second value; in adding mode the tests expect 0
    // there.
    EXPECT_EQ(calls.front(), "Initialize 0 1");
    EXPECT_EQ(CountOf(calls, "CloseDisc 1"), 1u);

    const RecTest::DiscContent disc = RecTest::ReadDisc(volume_);
    EXPECT_EQ(disc.tv, 1);
    // The character set given to the manager as 20 is read back from the disc as 19.
    EXPECT_EQ(disc.charset, 19);
    ASSERT_EQ(disc.programs.size(), 2u);
    EXPECT_EQ(disc.programs[0].bytes, Movie('a'));
    EXPECT_EQ(disc.programs[1].bytes, Movie('b'));
    // Chapters in milliseconds become whole NTSC frames: 60000 ms is 1798.2 frames and 120000 ms
    // is 3596.4, both cut down.
    EXPECT_EQ(disc.programs[0].entryPoints, (std::vector<int64_t>{1798, 3596}));
    EXPECT_TRUE(disc.programs[1].entryPoints.empty());

    uint64_t freeBytes = 0;
    int videoSystem = -1;
    Velmora::LDvdProgramInfoList programs;
    ASSERT_EQ(manager_->GetProgramInfo(freeBytes, videoSystem, programs), 0);
    EXPECT_EQ(videoSystem, 1);
    // The space used is just the bytes of the two movies: 4700372992 - 6000000 = 4694372992.
    EXPECT_EQ(freeBytes, 4700372992ull - 2 * kMovieBytes);
    ASSERT_EQ(programs.GetCount(), 2u);
    LString station;
    programs.GetProgramInfo(0).GetProgramStation(station);
    EXPECT_EQ(station, u"Station");
    LString title;
    programs.GetProgramInfo(1).GetProgramTitle(title);
    EXPECT_EQ(title, u"The second.mpg"); // the name in the disc's character set
    Velmora::LDateTime date;
    programs.GetProgramInfo(0).GetProgramRecDate(date);
    EXPECT_EQ(date.GetYear(), 2009);
}

TEST_F(WriterTest, SmallCompleteFilesAreAllSkippedAndTheDiscIsAbandoned) {
    // Exactly 2 MiB is still too small, so the limit itself belongs to the skipped sizes. The
    // usual movie of 3,000,000 bytes lies above it.
    AddMovie("tiny1.mpg", 'a', false, {}, 2097152);
    AddMovie("tiny2.mpg", 'b', false, {}, 1000);
    manager_->FinishInput();
    manager_->StartWriting();
    ASSERT_TRUE(log_.WaitForEvent(204));
    // Releasing joins the writer, so the log is final below. The pointer is then cleared so that
    // nothing uses the released manager.
    manager_->Release();
    manager_ = nullptr;

    std::vector<int32_t> ends;
    for (const Result& r : log_.Results()) {
        if (r.event != 203) {
            ends.push_back(r.event);
        }
    }
    // Two files are skipped, yet event 109 comes once, and before the closing 204. Progress
    // records are left out because their number does not matter here.
    EXPECT_EQ(ends, (std::vector<int32_t>{109, 204}));
    const std::vector<std::string> calls = RecTest::EngineCalls();
    EXPECT_EQ(CountOf(calls, "Prepare"), 0u);
    EXPECT_EQ(CountOf(calls, "CloseDisc 2"), 1u);
    EXPECT_EQ(CountOf(calls, "CloseDisc 1"), 0u);
}

TEST_F(WriterTest, AddingModeRefusesMoreThanNinetyNinePrograms) {
    // 95 programs on the disc and 5 new files make 100, one more than allowed, although neither
    // number is too large by itself.
    SetRecorder(4700372992ull, std::vector<RecTest::Hooks::DashVRProgram>(95, RecTest::Hooks::DashVRProgram{"x"}));
    for (int i = 0; i < 5; ++i) {
        AddMovie("add" + std::to_string(i) + ".mpg", static_cast<char>('a' + i));
    }
    manager_->SetWritingMode(2);
    EXPECT_TRUE(manager_->IsAddingMode());
    manager_->FinishInput();
    manager_->StartWriting();
    ASSERT_TRUE(log_.WaitForEvent(107));
    const std::vector<Result> failed = OfEvent(log_.Results(), 107);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].error, 345016);
    EXPECT_EQ(failed[0].kind, 4);
    manager_->WaitForWriter();
    const std::vector<std::string> calls = RecTest::EngineCalls();
    EXPECT_EQ(calls.front(), "Initialize 0 0");
    // The refusal comes before any file is prepared, so not even the four files that would still
    // fit are added, and the disc keeps its 95 programs.
    EXPECT_EQ(CountOf(calls, "Prepare"), 0u);
    EXPECT_EQ(RecTest::ReadDisc(volume_).programs.size(), 95u);
}

TEST_F(WriterTest, AddingModeRefusesADiscOfTheOtherVideoSystem) {
    // The disc already holds a program and is set to video system 2, while the movie is NTSC.
    SetRecorder(4700372992ull, {RecTest::Hooks::DashVRProgram{"x"}}, 2);
    AddMovie("ntsc.mpg", 'a');
    manager_->SetWritingMode(2);
    manager_->FinishInput();
    manager_->StartWriting();
    ASSERT_TRUE(log_.WaitForEvent(107));
    EXPECT_EQ(OfEvent(log_.Results(), 107)[0].error, 345015);
}

TEST_F(WriterTest, AddingModeAppendsAfterTheProgramsOnTheDisc) {
    SetRecorder(4700372992ull, {RecTest::Hooks::DashVRProgram{"old"}});
    AddMovie("new.mpg", 'n', false, {30000});
    manager_->SetWritingMode(2);
    manager_->FinishInput();
    manager_->StartWriting();
    ASSERT_TRUE(log_.WaitForEvent(204));
    manager_->WaitForWriter();
    const RecTest::DiscContent disc = RecTest::ReadDisc(volume_);
    ASSERT_EQ(disc.programs.size(), 2u);
    // The entry point must land on the second program. If programs were counted from the start of
    // the list and not from the end of the old disc, it would show up on the old one. 30000 ms is
    // 899.1 frames, hence 899.
    EXPECT_TRUE(disc.programs[0].entryPoints.empty());
    EXPECT_EQ(disc.programs[1].entryPoints, (std::vector<int64_t>{899}));
}

TEST_F(WriterTest, APalFileAfterAnNtscFileFailsAndTheWriterGoesOn) {
    // The three files have different chapters, 30, 60 and 90 s, so data given to the wrong program
    // would show.
    AddMovie("ntsc1.mpg", 'a', false, {30000});
    AddMovie("pal.mpg", 'p', true, {60000});
    AddMovie("ntsc2.mpg", 'c', false, {90000});
    manager_->StartWriting();
    // With input still open the writer goes on after the failed file; input ends once the third
    // file is being written.
    for (int i = 0; i < 3000 && CountOf(RecTest::EngineCalls(), "Prepare") < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Tells a poll that ran out of time from one that succeeded, before the input is finished.
    ASSERT_EQ(CountOf(RecTest::EngineCalls(), "Prepare"), 2u);
    manager_->FinishInput();
    ASSERT_TRUE(log_.WaitForEvent(204));
    manager_->WaitForWriter();
    // A file of the wrong video system is passed over without an error event.
    EXPECT_TRUE(OfEvent(log_.Results(), 107).empty());
    EXPECT_EQ(CountOf(RecTest::EngineCalls(), "Prepare"), 2u);
    const RecTest::DiscContent disc = RecTest::ReadDisc(volume_);
    ASSERT_EQ(disc.programs.size(), 2u);
    EXPECT_EQ(disc.programs[0].bytes, Movie('a'));
    EXPECT_EQ(disc.programs[1].bytes, Movie('c'));
    // The program data goes with the programs made: the third file's chapter at 90 s.
    EXPECT_EQ(disc.programs[1].entryPoints, (std::vector<int64_t>{2697}));
}

TEST_F(WriterTest, AProgramTakesAtMostAThousandEntryPoints) {
    std::vector<long long> chapters;
    for (int i = 1; i <= 1200; ++i) {
        chapters.push_back(i * 1000LL);
    }
    AddMovie("many.mpg", 'm', false, chapters);
    manager_->FinishInput();
    // Call recording is a switch for the whole program. It is turned on and emptied right before
    // the start, so only this writer's calls are counted, and turned off again afterwards.
    RecTest::Hooks::SetCallRecording(true);
    RecTest::Hooks::ClearRecordedCalls();
    manager_->StartWriting();
    ASSERT_TRUE(log_.WaitForEvent(204));
    manager_->WaitForWriter();
    const std::vector<std::string> calls = RecTest::Hooks::GetRecordedCalls();
    RecTest::Hooks::SetCallRecording(false);
    // Counting the calls shows that the writer itself stops at 1000, and that the recorder is not
    // merely dropping the other 200.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AS_DashVR_AddProgramEntrypoint"), 1000);
    EXPECT_EQ(RecTest::ReadDisc(volume_).programs[0].entryPoints.size(), 1000u);
}

TEST_F(WriterTest, AWriteErrorAbandonsTheDiscAndReportsIt) {
    AddMovie("one.mpg", 'a');
    manager_->FinishInput();
    // The engine's own code does not reach the observer; the writer reports 345010 in its place.
    RecTest::Hooks::InjectDashVRErrorAt("AS_DashVR_Write", -27204, 1);
    manager_->StartWriting();
    ASSERT_TRUE(log_.WaitForEvent(107));
    EXPECT_EQ(OfEvent(log_.Results(), 107)[0].error, 345010);
    manager_->WaitForWriter();
    EXPECT_EQ(CountOf(RecTest::EngineCalls(), "CloseDisc 2"), 1u);
}

TEST_F(WriterTest, AFailedFinishStopsItsProgressTimerAndTheWritingEnds) {
    AddMovie("lost.mpg", 'a');
    AddMovie("never.mpg", 'b');
    manager_->FinishInput();
    RecTest::Hooks::InjectDashVRErrorAt("AS_DashVR_FinishRecording", -67014, 1);
    manager_->StartWriting();
    ASSERT_TRUE(log_.WaitForEvent(204));
    // Without the join, a report that came late from the timer could be missing from the log, and
    // the check for it would prove nothing.
    manager_->Release(); // joins the writer
    manager_ = nullptr;
    // The finishing timer went with the failure: nothing reports after the closing's 100 per cent.
    const std::vector<Result> results = log_.Results();
    // Guards the index below: with fewer than two records, size() - 2 would wrap round to a huge
    // number.
    ASSERT_GE(results.size(), 3u);
    EXPECT_EQ(results[results.size() - 2].event, 203);
    EXPECT_EQ(results[results.size() - 2].progress, 100u);
    EXPECT_EQ(results.back().event, 204);
    EXPECT_TRUE(OfEvent(results, 107).empty());
    // With input finished the failed file ends the loop; no program data goes to a file not recorded.
    const std::vector<std::string> calls = RecTest::EngineCalls();
    EXPECT_EQ(CountOf(calls, "Prepare"), 1u);
    // The disc is closed as a kept one although no program made it onto the disc, unlike after a
    // write error.
    EXPECT_EQ(CountOf(calls, "CloseDisc 1"), 1u);
    EXPECT_TRUE(RecTest::ReadDisc(volume_).programs.empty());
}

TEST_F(WriterTest, EngineSetUpFailuresAreReported) {
    const struct {
        int32_t driveState;
        bool devices;
        int32_t error;
    } cases[] = {{4, false, 345003}, {1, true, 345006}};
    for (const auto& c : cases) {
        if (c.devices) {
            SetRecorder(4700372992ull, {}, 1, c.driveState);
        } else {
            RecTest::Hooks::SetDashVRDevices({});
        }
        // Each case makes a manager of its own after the recorder has been changed, with its own
        // log, so that the events of one case cannot satisfy the wait of the next.
        ILRecDiscScribeManager* manager = CreateRecDiscScribeManager();
        RecTest::ResultLog log;
        manager->AddObserver(&log);
        // The file is never written to the folder, since the set-up fails before its content
        // matters.
        manager->AddFile(U16(MoviePath("none.mpg")));
        manager->FinishInput();
        manager->StartWriting();
        ASSERT_TRUE(log.WaitForEvent(107));
        EXPECT_EQ(OfEvent(log.Results(), 107)[0].error, c.error);
        // The log is a local of this pass, so the manager must be gone, and its writer joined,
        // before the log is destroyed.
        manager->Release();
    }
}

TEST_F(WriterTest, EngineFaultsBecomeTheWritersErrorCodes) {
    const struct {
        const char* function;
        int writingMode;
        int32_t error;
    } cases[] = {
        {"AS_DashVR_GetTVSystem", 2, 345017}, // adding mode cannot read the disc's TV system
        {"AS_DashVR_Close", 0, 345008},       // the disc cannot be closed after the writing
        {nullptr, 0, 345004},                 // the writing drive is not among the drives
    };
    int n = 0;
    for (const auto& c : cases) {
        SetRecorder(4700372992ull, {RecTest::Hooks::DashVRProgram{"x"}});
        ILRecDiscScribeManager* manager = CreateRecDiscScribeManager();
        RecTest::ResultLog log;
        manager->AddObserver(&log);
        const std::string path = MoviePath("fault" + std::to_string(n++) + ".mpg");
        RecTest::WriteMovie(path, kMovieBytes);
        manager->AddFile(U16(path));
        manager->FinishInput();
        manager->SetWritingMode(c.writingMode);
        if (c.function != nullptr) {
            // Both injected cases use the same engine code, so the different results show that the
            // writer's code follows from the call that failed.
            RecTest::Hooks::InjectDashVRErrorAt(c.function, -67001, 1);
        } else {
            Velmora::LWritingSetting::SetDriveIndexTemporary(5, 0);
        }
        manager->StartWriting();
        ASSERT_TRUE(log.WaitForEvent(107)) << c.error;
        EXPECT_EQ(OfEvent(log.Results(), 107)[0].error, c.error);
        manager->Release();
        // Injections and the temporary drive index outlive the manager. Left in place, they would
        // make the next case or test fail for the wrong reason.
        RecTest::Hooks::ClearDashVRInjections();
        Velmora::LWritingSetting::SetDriveIndexTemporary(0, 0);
    }
}

TEST_F(WriterTest, AnAbortBeforeTheFirstFileExistsAbandonsTheDisc) {
    manager_->StartWriting();
    manager_->Abort();
    // An abort without any file gives event 109 twice and no 204, so waiting for the usual last
    // event would never succeed.
    ASSERT_TRUE(log_.WaitUntil([](const std::vector<Result>& results) { return OfEvent(results, 109).size() == 2; }));
    manager_->Release();
    manager_ = nullptr;
    EXPECT_TRUE(OfEvent(log_.Results(), 204).empty());
    const std::vector<std::string> calls = RecTest::EngineCalls();
    EXPECT_EQ(calls.front(), "Initialize 0 1");
    EXPECT_EQ(CountOf(calls, "CloseDisc 2"), 1u);
}

TEST_F(WriterTest, InputFinishedBeforeAnyFileEndsTheWaitAndAbandonsTheDisc) {
    manager_->StartWriting();
    // Without a file the writer waits for input, and finishing the input is what ends that wait.
    // Unlike an abort, it gives one 109 and then a 204.
    manager_->FinishInput();
    ASSERT_TRUE(log_.WaitForEvent(204));
    manager_->WaitForWriter();
    std::vector<int32_t> ends;
    for (const Result& r : log_.Results()) {
        if (r.event != 203) {
            ends.push_back(r.event);
        }
    }
    EXPECT_EQ(ends, (std::vector<int32_t>{109, 204}));
    const std::vector<std::string> calls = RecTest::EngineCalls();
    EXPECT_EQ(calls.front(), "Initialize 0 1");
    EXPECT_EQ(CountOf(calls, "Prepare"), 0u);
    EXPECT_EQ(CountOf(calls, "CloseDisc 2"), 1u);
}

// ---- direct recording ----

class DirectRecordingTest : public WriterTest {
protected:
    void Append(const std::string& path, const std::string& bytes) {
        // Append mode creates the file if it is missing. The stream closes when the method
        // returns, so the writer can then see all the bytes.
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Waits for a record that reports at least this size, since the reports may step over the
    // exact number. Such records carry step 21; those of step 22 have a size of 0 and do not
    // count.
    bool WaitForWrittenSize(int64_t bytes) {
        return log_.WaitUntil([bytes](const std::vector<Result>& results) {
            return std::any_of(results.begin(), results.end(),
                               [bytes](const Result& r) { return r.event == 1250 && r.step == 21 && r.size >= bytes; });
        });
    }
};

TEST_F(DirectRecordingTest, AGrowingFileIsWrittenAsItGrowsThenProgressCountsTheRest) {
    const std::string path = MoviePath("capture.mpg");
    ASSERT_TRUE(manager_->AddFile(U16(path))); // the capture has not made the file yet
    manager_->StartDirectRecording();
    EXPECT_TRUE(manager_->IsDirectRecording());
    const std::string movie = Movie('c', 5000000);
    Append(path, movie.substr(0, 3000000));
    // The second part is appended only once the first is on record, which proves that the writer
    // took data from a file that was still growing.
    ASSERT_TRUE(WaitForWrittenSize(3000000));
    Append(path, movie.substr(3000000));
    ASSERT_TRUE(WaitForWrittenSize(5000000));
    // The chapters arrive after all the data has been written and still reach the disc, as entry
    // point 1798 below.
    manager_->SetVideoSourceChapters(RecTest::Source(path, u"", u"", u"", {60000}));
    manager_->FinishInput();
    ASSERT_TRUE(log_.WaitForEvent(204));
    manager_->WaitForWriter();

    const std::vector<Result> results = log_.Results();
    const auto firstDirect = std::find_if(results.begin(), results.end(),
                                          [](const Result& r) { return r.event == 1250 && r.step == 22; });
    ASSERT_NE(firstDirect, results.end());
    int64_t lastSize = 0;
    // The log falls into two parts at the first record of step 22. Before it the size grows and
    // the progress stays 0; from there on the size is 0 and the progress runs to 100. Event 203
    // appears in neither.
    for (auto it = results.begin(); it != firstDirect; ++it) {
        EXPECT_NE(it->event, 203);
        if (it->event == 1250) {
            EXPECT_EQ(it->step, 21);
            EXPECT_EQ(it->progress, 0u);
            EXPECT_GE(it->size, lastSize);
            lastSize = it->size;
        }
    }
    EXPECT_EQ(lastSize, 5000000);
    unsigned lastProgress = 0;
    for (auto it = firstDirect; it != results.end(); ++it) {
        EXPECT_NE(it->event, 203);
        if (it->event == 1250) {
            EXPECT_EQ(it->step, 22);
            EXPECT_EQ(it->size, 0);
            lastProgress = it->progress;
        }
    }
    EXPECT_LT(firstDirect->progress, 20u); // the rest is counted from 0
    EXPECT_EQ(lastProgress, 100u);
    const RecTest::DiscContent disc = RecTest::ReadDisc(volume_);
    ASSERT_EQ(disc.programs.size(), 1u);
    EXPECT_EQ(disc.programs[0].bytes, movie);
    EXPECT_EQ(disc.programs[0].entryPoints, (std::vector<int64_t>{1798}));
}

TEST_F(DirectRecordingTest, AFullDiscEndsTheRecordingAndClosesTheDisc) {
    // The disc has room for 2,500,000 bytes and the movie has 4,000,000, so it must fill up during
    // the recording.
    SetRecorder(2500000);
    const std::string path = MoviePath("capture.mpg");
    RecTest::WriteMovie(path, 4000000, false, false, 'f');
    manager_->AddRecordingVideoSource(RecTest::Source(path, u"Live", u"", u"", {}));
    manager_->StartDirectRecording();
    ASSERT_TRUE(log_.WaitForEvent(1251));
    manager_->FinishInput();
    ASSERT_TRUE(log_.WaitForEvent(204));
    manager_->WaitForWriter();
    const std::vector<Result> full = OfEvent(log_.Results(), 1251);
    EXPECT_EQ(full[0].kind, 2);
    // A full disc is an ordinary end here: it has its own event 1251, no error event, and the disc
    // is closed as a kept one.
    EXPECT_TRUE(OfEvent(log_.Results(), 107).empty());
    EXPECT_EQ(CountOf(RecTest::EngineCalls(), "CloseDisc 1"), 1u);
    const RecTest::DiscContent disc = RecTest::ReadDisc(volume_);
    ASSERT_EQ(disc.programs.size(), 1u);
    // The program holds 2,000,000 bytes and not 2,500,000: the recording ends before the last byte
    // of the disc, and what it holds is an unbroken beginning of the movie.
    EXPECT_EQ(disc.programs[0].bytes, Movie('f', 4000000).substr(0, 2000000));
}

TEST_F(DirectRecordingTest, AnAbortAfterSomeDataKeepsWhatWasRecorded) {
    const std::string path = MoviePath("capture.mpg");
    RecTest::WriteMovie(path, 3000000, false, false, 'r');
    manager_->AddRecordingVideoSource(RecTest::Source(path, u"Live", u"", u"", {}));
    manager_->StartDirectRecording();
    // The abort must come after data has been written. Aborted before any file, the disc would be
    // abandoned with "CloseDisc 2" and not kept.
    ASSERT_TRUE(WaitForWrittenSize(3000000));
    manager_->Abort();
    ASSERT_TRUE(log_.WaitForEvent(109));
    manager_->Release();
    manager_ = nullptr;
    const std::vector<Result> results = log_.Results();
    EXPECT_EQ(results.back().event, 109);
    // One 109, as the last record, against two when the abort comes before the first file.
    EXPECT_EQ(OfEvent(results, 109).size(), 1u);
    EXPECT_TRUE(OfEvent(results, 204).empty());
    EXPECT_EQ(CountOf(RecTest::EngineCalls(), "CloseDisc 1"), 1u);
    const RecTest::DiscContent disc = RecTest::ReadDisc(volume_);
    ASSERT_EQ(disc.programs.size(), 1u);
    EXPECT_EQ(disc.programs[0].bytes, Movie('r', 3000000));
}

TEST_F(DirectRecordingTest, WaitingForCompleteFilesWritesNothingBeforeTheFileIsComplete) {
    const std::string path = MoviePath("capture.mpg");
    RecTest::WriteMovie(path, 3000000, false, false, 'w');
    manager_->AddRecordingVideoSource(RecTest::Source(path, u"Live", u"", u"", {}));
    // Set before the start, so the writer never sees the file without it. The file already holds
    // 3,000,000 bytes, which would otherwise be written straight away, as in the abort test above.
    manager_->SetWaitForCompleteFiles(true);
    manager_->StartDirectRecording();
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // five minutes on the writer's clock
    EXPECT_EQ(CountOf(RecTest::EngineCalls(), "Prepare"), 0u);
    EXPECT_TRUE(OfEvent(log_.Results(), 1250).empty());
    // Giving the source its chapters and finishing the input lets the waiting writer go on to the
    // file.
    manager_->SetVideoSourceChapters(RecTest::Source(path, u"", u"", u"", {}));
    manager_->FinishInput();
    ASSERT_TRUE(log_.WaitForEvent(204));
    manager_->WaitForWriter();
    for (const Result& r : OfEvent(log_.Results(), 1250)) {
        EXPECT_EQ(r.step, 22); // never a written-size record: the file was complete when it was read
    }
    EXPECT_EQ(RecTest::ReadDisc(volume_).programs.size(), 1u);
}

} // namespace
