// The database calls over a database file made of the fuzz input (a damaged or hostile file where
// the machine hive points): the walk a picker makes of it, every list followed to its end (a bounded
// number of steps, as a list that loops would otherwise go on) and every record read and freed.
#include "HBADB/RKDB.h"

#include "FuzzSupport/FuzzInput.h"
#include "FuzzSupport/MachineSetting.h"
#include "UiRuntime/Window.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// The path and the window are set once in LLVMFuzzerInitialize and shared by every input; only the
// content of the file changes between runs.
std::string gFile;
HWND gWindow;
// The bound holds per list and the walks nest: 24 libraries with 24 tapes each give up to 576
// ReadTape calls per pass, and there are two passes.
constexpr int kSteps = 24;

// Follows a list from its first element (`first(id)`) with `next(next, current)` for a bounded number
// of steps, handing each element to `each`.
template <class First, class Next, class Each> void WalkList(First first, Next next, Each each) {
    // The status alone ends the walk, not an id of 0: if a call succeeds with id 0, that id is
    // handed on too.
    RKDBId id = 0;
    uint32_t status = first(id);
    for (int step = 0; status == 0 && step < kSteps; ++step) {
        each(id);
        // A separate variable receives the result, so id stays the current element during the
        // call.
        RKDBId following = 0;
        status = next(following, id);
        id = following;
    }
}

void ReadTape(RKDBId tape) {
    // The full and the light record are both released with the same RKDBFreeTape.
    for (bool light : {false, true}) {
        RKDBTapeInfo* info = nullptr;
        if ((light ? RKDBGetTapeInfoLight(gWindow, tape, &info) : RKDBGetTapeInfo(gWindow, tape, &info)) ==
            0) {
            RKDBFreeTape(gWindow, info);
        }
    }
    char* movie = nullptr;
    if (RKDBGetMovieFilePath(gWindow, tape, &movie) == 0) {
        RKDBFreeMovieFilePath(gWindow, movie);
    }
    uint32_t first = 0;
    uint32_t second = 0;
    // The code lookups run only once the tape has yielded its two codes, so the values they
    // translate come from the input.
    if (RKDBGetTapeGenreCode(gWindow, tape, &first, &second) == 0) {
        RKDBGenreStrings* strings = nullptr;
        if (RKDBGenreCodeToString2(gWindow, first, second, &strings) == 0) {
            RKDBFreeGenreString2(gWindow, strings);
        }
        char* text = nullptr;
        if (RKDBGenreCodeToString(gWindow, first, &text) == 0) {
            RKDBFreeGenreString(gWindow, text);
        }
    }
    RKDBOpenedTape* opened = nullptr;
    // The password call runs only if the plain open failed, so at most one handle is open and one
    // close is enough.
    if (RKDBOpenTape(gWindow, &opened, tape, 0) == 0 ||
        RKDBOpenAccessRestrictedTape(gWindow, &opened, tape, 0, "password") == 0) {
        // Sized for the largest read below, 7220 bytes; the 328-byte header read uses its start.
        std::vector<uint8_t> buffer(7220);
        uint64_t read = 0;
        // The statuses of these reads and seeks are ignored on purpose of the walk: each later
        // call also runs after a failed one, from whatever position that left.
        RKDBReadIndexInfoData(gWindow, buffer.data(), 328, 0, &read, opened);
        RKDBSeekTapeIndexInfo(gWindow, opened->indexRecord * 7220u, 0, 1, opened);
        RKDBReadIndexInfoData(gWindow, buffer.data(), 7220, 0, &read, opened);
        // This offset is 16 below 2^32, so adding the 7220 bytes of the next read goes beyond 32
        // bits.
        RKDBSeekTapeIndexInfo(gWindow, 0xFFFFFFF0u, 0, 0, opened);
        RKDBReadIndexInfoData(gWindow, buffer.data(), 7220, 0, &read, opened);
        RKDBCloseTape(gWindow, opened);
    }
}

// ext picks the tape calls and has to match the list the library came from; the library record is
// read the same way for both.
void WalkLibrary(RKDBId library, bool ext) {
    RKDBTapelibInfo* info = nullptr;
    if (RKDBGetTapelibInfo(gWindow, library, &info) == 0) {
        RKDBFreeTapelib(gWindow, info);
    }
    WalkList(
        [&](RKDBId& id) {
            return ext ? RKDBFirstExtTape(gWindow, &id, library) : RKDBFirstTape(gWindow, &id, library);
        },
        [&](RKDBId& next, RKDBId id) {
            return ext ? RKDBNextExtTape(gWindow, &next, id, library)
                       : RKDBNextTape(gWindow, &next, id, library);
        },
        ReadTape);
}

} // namespace

// libFuzzer calls this once before the first input, so the class needs no guard against a second
// registration.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFile = Fuzz::InputPath("fuzz_hbadb_file", "recorder.db", true);
    Fuzz::SetMachineText("fuzz_hbadb_file", u"Software\\Kovo Corporation\\Harbora", u"DatabaseFile", gFile);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"FuzzRecorderFile";
    RegisterClassW(&windowClass);
    gWindow = CreateWindowExW(0, u"FuzzRecorderFile", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU(), HINSTANCE(),
                              nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::error_code ignored;
    // SQLite keeps its rollback journal and write-ahead log under these names. One left by the
    // previous input could be applied to the new file, and a result would then depend on more than
    // its own input. The error code overload keeps a missing file from throwing.
    std::filesystem::remove(gFile + "-journal", ignored);
    std::filesystem::remove(gFile + "-wal", ignored);
    // The file must be written before the connection opens. An input that can't be opened ends
    // here as an ordinary result.
    if (!Fuzz::WriteInput(gFile, data, size) || RKDBDBInitialize(gWindow, 10) != 0) {
        return 0;
    }
    for (bool ext : {false, true}) {
        WalkList(
            [&](RKDBId& id) {
                return ext ? RKDBFirstExtTapelib(gWindow, &id) : RKDBFirstTapelib(gWindow, &id);
            },
            [&](RKDBId& next, RKDBId id) {
                return ext ? RKDBNextExtTapelib(gWindow, &next, id) : RKDBNextTapelib(gWindow, &next, id);
            },
            [&](RKDBId library) { WalkLibrary(library, ext); });
    }
    // Filled by the first call but not used as a limit; the walk still goes by status and kSteps.
    uint32_t count = 0;
    WalkList([&](RKDBId& id) { return RKDBFirstReserve(gWindow, &id, &count); },
             [&](RKDBId& next, RKDBId id) { return RKDBNextReserve(gWindow, &next, id); },
             [&](RKDBId reserve) {
                 RKDBReserveInfo* info = nullptr;
                 if (RKDBGetReserveInfo(gWindow, reserve, &info) == 0) {
                     RKDBFreeReserve(gWindow, info);
                 }
                 uint32_t channel = 0;
                 // Asked even when the reserve's record couldn't be read, so this lookup meets
                 // damaged rows as well.
                 RKDBGetReserveChannelID(gWindow, reserve, &channel);
             });
    WalkList([&](RKDBId& id) { return RKDBFirstServer(gWindow, &id); },
             [&](RKDBId& next, RKDBId id) { return RKDBNextServer(gWindow, &next, id); },
             [&](RKDBId server) {
                 // The record is untyped here, so it is only passed on to its matching free call.
                 void* info = nullptr;
                 if (RKDBGetServerInfo(gWindow, server, &info) == 0) {
                     RKDBFreeServer(gWindow, info);
                 }
             });
    WalkList([&](RKDBId& id) { return RKDBFirstCabinet(gWindow, &id); },
             [&](RKDBId& next, RKDBId id) { return RKDBNextCabinet(gWindow, &next, id); },
             [&](RKDBId cabinet) {
                 char* name = nullptr;
                 if (RKDBGetCabinetName(gWindow, cabinet, &name) == 0) {
                     RKDBFreeCabinetName(gWindow, name);
                 }
             });
    WalkList([&](RKDBId& id) { return RKDBFirstFolder(gWindow, &id); },
             [&](RKDBId& next, RKDBId id) { return RKDBNextFolder(gWindow, &next, id); },
             [&](RKDBId folder) {
                 void* info = nullptr;
                 if (RKDBGetFolderInfo(gWindow, folder, &info) == 0) {
                     RKDBFreeFolder(gWindow, info);
                 }
             });
    // Closing after each input lets the next one replace the file and start with a new connection.
    RKDBDBClose(gWindow);
    return 0;
}
