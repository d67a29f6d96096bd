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

std::string gFile;
HWND gWindow;
constexpr int kSteps = 24;

void ReadTape(RKDBId tape) {
    for (bool light : {false, true}) {
        RKDBTapeInfo* info = nullptr;
        if ((light ? RKDBGetTapeInfoLight(gWindow, tape, &info) : RKDBGetTapeInfo(gWindow, tape, &info)) == 0) {
            RKDBFreeTape(gWindow, info);
        }
    }
    char* movie = nullptr;
    if (RKDBGetMovieFilePath(gWindow, tape, &movie) == 0) {
        RKDBFreeMovieFilePath(gWindow, movie);
    }
    uint32_t first = 0;
    uint32_t second = 0;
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
    if (RKDBOpenTape(gWindow, &opened, tape, 0) == 0 ||
        RKDBOpenAccessRestrictedTape(gWindow, &opened, tape, 0, "password") == 0) {
        std::vector<uint8_t> buffer(7220);
        uint64_t read = 0;
        RKDBReadIndexInfoData(gWindow, buffer.data(), 328, 0, &read, opened);
        RKDBSeekTapeIndexInfo(gWindow, opened->indexRecord * 7220u, 0, 1, opened);
        RKDBReadIndexInfoData(gWindow, buffer.data(), 7220, 0, &read, opened);
        RKDBSeekTapeIndexInfo(gWindow, 0xFFFFFFF0u, 0, 0, opened);
        RKDBReadIndexInfoData(gWindow, buffer.data(), 7220, 0, &read, opened);
        RKDBCloseTape(gWindow, opened);
    }
}

void WalkLibrary(RKDBId library, bool ext) {
    RKDBTapelibInfo* info = nullptr;
    if (RKDBGetTapelibInfo(gWindow, library, &info) == 0) {
        RKDBFreeTapelib(gWindow, info);
    }
    RKDBId tape = 0;
    uint32_t status = ext ? RKDBFirstExtTape(gWindow, &tape, library) : RKDBFirstTape(gWindow, &tape, library);
    for (int step = 0; status == 0 && step < kSteps; ++step) {
        ReadTape(tape);
        RKDBId next = 0;
        status = ext ? RKDBNextExtTape(gWindow, &next, tape, library) : RKDBNextTape(gWindow, &next, tape, library);
        tape = next;
    }
}

} // namespace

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
    std::filesystem::remove(gFile + "-journal", ignored);
    std::filesystem::remove(gFile + "-wal", ignored);
    if (!Fuzz::WriteInput(gFile, data, size) || RKDBDBInitialize(gWindow, 10) != 0) {
        return 0;
    }
    for (bool ext : {false, true}) {
        RKDBId library = 0;
        uint32_t status = ext ? RKDBFirstExtTapelib(gWindow, &library) : RKDBFirstTapelib(gWindow, &library);
        for (int step = 0; status == 0 && step < kSteps; ++step) {
            WalkLibrary(library, ext);
            RKDBId next = 0;
            status = ext ? RKDBNextExtTapelib(gWindow, &next, library) : RKDBNextTapelib(gWindow, &next, library);
            library = next;
        }
    }
    uint32_t count = 0;
    RKDBId reserve = 0;
    uint32_t status = RKDBFirstReserve(gWindow, &reserve, &count);
    for (int step = 0; status == 0 && step < kSteps; ++step) {
        RKDBReserveInfo* info = nullptr;
        if (RKDBGetReserveInfo(gWindow, reserve, &info) == 0) {
            RKDBFreeReserve(gWindow, info);
        }
        uint32_t channel = 0;
        RKDBGetReserveChannelID(gWindow, reserve, &channel);
        RKDBId next = 0;
        status = RKDBNextReserve(gWindow, &next, reserve);
        reserve = next;
    }
    uint32_t server = 0;
    status = RKDBFirstServer(gWindow, &server);
    for (int step = 0; status == 0 && step < kSteps; ++step) {
        void* info = nullptr;
        if (RKDBGetServerInfo(gWindow, server, &info) == 0) {
            RKDBFreeServer(gWindow, info);
        }
        uint32_t next = 0;
        status = RKDBNextServer(gWindow, &next, server);
        server = next;
    }
    RKDBId cabinet = 0;
    status = RKDBFirstCabinet(gWindow, &cabinet);
    for (int step = 0; status == 0 && step < kSteps; ++step) {
        char* name = nullptr;
        if (RKDBGetCabinetName(gWindow, cabinet, &name) == 0) {
            RKDBFreeCabinetName(gWindow, name);
        }
        RKDBId next = 0;
        status = RKDBNextCabinet(gWindow, &next, cabinet);
        cabinet = next;
    }
    RKDBId folder = 0;
    status = RKDBFirstFolder(gWindow, &folder);
    for (int step = 0; status == 0 && step < kSteps; ++step) {
        void* info = nullptr;
        if (RKDBGetFolderInfo(gWindow, folder, &info) == 0) {
            RKDBFreeFolder(gWindow, info);
        }
        RKDBId next = 0;
        status = RKDBNextFolder(gWindow, &next, folder);
        folder = next;
    }
    RKDBDBClose(gWindow);
    return 0;
}
