// The TV recorder's database interface: the RKDB calls of libHBADB.so, looked up by name (dlsym) by
// the picker. Every call answers 0 on success and a non-zero status otherwise. Records that a call
// hands out stay the library's and go back through their own Free call.
#pragma once

#include "UiRuntime/Handles.h"

#include <cstdint>

namespace Velmora {

// A date and time of the database; all of year and month to second zero is "no date".
struct RKDBDateTime {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t hundredths; // copied into the milliseconds of a system time
};

struct RKDBTapelibInfo {
    uint32_t id;
    const char* name;
    RKDBDateTime created;
    RKDBDateTime modified;
    uint32_t number; // 0 for a library the user made
};

struct RKDBTapeInfo {
    uint32_t id;
    const char* title;
    const char* subtitle;
    uint32_t notOffered; // non-zero: the tape is not offered to other programs
    uint32_t tapelib;
    uint32_t number20;
    RKDBDateTime date28;
    RKDBDateTime date36;
    RKDBDateTime date44;
    uint64_t size;
    uint32_t durationMs;
    uint16_t number88;
    const char* text92;
    uint32_t state;
    uint32_t number116;
    char kind; // 'W' selects the second kind
    RKDBDateTime date162;
    const char* text172;
    const char* password; // empty for a tape without an access password
};

struct RKDBGenreStrings {
    const char* major;
    const char* minor;
};

struct RKDBReserveInfo {
    uint32_t id;
    uint32_t tape; // the tape the reservation recorded
};

// An opened tape: the index record to show; the rest is the library's.
struct RKDBOpenedTape {
    uint32_t tape;
    uint32_t indexRecord;
};

// What a change broadcast (window message 1802) was about.
struct RKDBBroadcastEvent {
    uint32_t sequence;
    uint32_t type;
    uint32_t item; // the tape or tape library
};

// The window message the library posts for a change of the database, and the window property of
// the windows that receive it.
inline constexpr uint32_t kRKDBBroadcastMessage = 1802;
inline constexpr char16_t kRKDBWindowProperty[] = u"Harbora 1.0";

// Status codes.
inline constexpr uint32_t RKDB_OK = 0;
inline constexpr uint32_t RKDB_E_FAIL = 1;         // no connection, or the database refused
inline constexpr uint32_t RKDB_E_NOTFOUND = 2;     // no such element
inline constexpr uint32_t RKDB_E_NOMORE = 3;       // the end of a list
inline constexpr uint32_t RKDB_E_ACCESS = 4;       // a wrong access password
inline constexpr uint32_t RKDB_E_NOTSUPPORTED = 5; // a call this library does not serve

// The seam before each tape enumeration call of a library (RKDBFirstTape, RKDBNextTape): nothing on a
// machine; a test's hook may take its time there, as a slow library does.
class RKDBTapeEnumerationHook {
public:
    virtual ~RKDBTapeEnumerationHook() = default;
    virtual void BeforeTapeEnumeration(uint32_t tapelib) = 0;
};

// The name of the export that installs the hook for the process (not owned; null: none).
inline constexpr const char* kRKDBSetTapeEnumerationHookEntry = "RKDBSetTapeEnumerationHook";
using RKDBSetTapeEnumerationHookFunction = void (*)(RKDBTapeEnumerationHook*);

} // namespace Velmora

// The calls are the library's exports: the picker finds them by name.
#pragma GCC visibility push(default)
extern "C" {
using Velmora::HWND;
using RKDBId = uint32_t;

uint32_t RKDBDBInitialize(HWND window, uint32_t version);
uint32_t RKDBDBClose(HWND window);
uint32_t RKDBFirstServer(HWND window, uint32_t* server);
uint32_t RKDBNextServer(HWND window, uint32_t* next, uint32_t current);
uint32_t RKDBGetServerInfo(HWND window, uint32_t server, void** info);
uint32_t RKDBFreeServer(HWND window, void* info);
uint32_t RKDBBrowseServer(HWND window, uint32_t server);
uint32_t RKDBConnectServer(HWND window, uint32_t server);
uint32_t RKDBDisconnectServer(HWND window, uint32_t server);
uint32_t RKDBFirstFolder(HWND window, RKDBId* folder);
uint32_t RKDBNextFolder(HWND window, RKDBId* next, RKDBId current);
uint32_t RKDBGetFolderInfo(HWND window, RKDBId folder, void** info);
uint32_t RKDBFreeFolder(HWND window, void* info);
uint32_t RKDBFirstCabinet(HWND window, RKDBId* cabinet);
uint32_t RKDBNextCabinet(HWND window, RKDBId* next, RKDBId current);
uint32_t RKDBGetCabinetName(HWND window, RKDBId cabinet, char** name);
uint32_t RKDBFreeCabinetName(HWND window, char* name);
uint32_t RKDBFirstTapelib(HWND window, RKDBId* tapelib);
uint32_t RKDBNextTapelib(HWND window, RKDBId* next, RKDBId current);
uint32_t RKDBGetTapelibInfo(HWND window, RKDBId tapelib, Velmora::RKDBTapelibInfo** info);
uint32_t RKDBFreeTapelib(HWND window, Velmora::RKDBTapelibInfo* info);
uint32_t RKDBFirstExtTapelib(HWND window, RKDBId* tapelib);
uint32_t RKDBNextExtTapelib(HWND window, RKDBId* next, RKDBId current);
uint32_t RKDBFirstTape(HWND window, RKDBId* tape, RKDBId tapelib);
uint32_t RKDBNextTape(HWND window, RKDBId* next, RKDBId current, RKDBId tapelib);
uint32_t RKDBGetTapeInfo(HWND window, RKDBId tape, Velmora::RKDBTapeInfo** info);
uint32_t RKDBGetTapeInfoLight(HWND window, RKDBId tape, Velmora::RKDBTapeInfo** info);
uint32_t RKDBFreeTape(HWND window, Velmora::RKDBTapeInfo* info);
uint32_t RKDBGetMovieFilePath(HWND window, RKDBId tape, char** path);
uint32_t RKDBFreeMovieFilePath(HWND window, char* path);
uint32_t RKDBSetTapePassword(HWND window, RKDBId tape, const char* password);
uint32_t RKDBOpenAccessRestrictedTape(HWND window, Velmora::RKDBOpenedTape** handle, RKDBId tape,
                                      uint32_t flags, const char* password);
uint32_t RKDBOpenAccessRestrictedTapeWithNotice(HWND window, Velmora::RKDBOpenedTape** handle, RKDBId tape,
                                                uint32_t flags, const char* password);
uint32_t RKDBFirstExtTape(HWND window, RKDBId* tape, RKDBId tapelib);
uint32_t RKDBNextExtTape(HWND window, RKDBId* next, RKDBId current, RKDBId tapelib);
uint32_t RKDBFirstReserve(HWND window, RKDBId* reserve, uint32_t* count);
uint32_t RKDBNextReserve(HWND window, RKDBId* next, RKDBId current);
uint32_t RKDBGetReserveInfo(HWND window, RKDBId reserve, Velmora::RKDBReserveInfo** info);
uint32_t RKDBFreeReserve(HWND window, Velmora::RKDBReserveInfo* info);
uint32_t RKDBDumpReserveDB(HWND window);
uint32_t RKDBGetReserveChannelID(HWND window, RKDBId reserve, uint32_t* channel);
uint32_t RKDBSetTapeGenreCode(HWND window, RKDBId tape, uint32_t first, uint32_t second);
uint32_t RKDBGetTapeGenreCode(HWND window, RKDBId tape, uint32_t* first, uint32_t* second);
uint32_t RKDBGenreCodeToString(HWND window, uint32_t code, char** text);
uint32_t RKDBFreeGenreString(HWND window, char* text);
uint32_t RKDBGenreCodeToString2(HWND window, uint32_t first, uint32_t second,
                                Velmora::RKDBGenreStrings** strings);
uint32_t RKDBFreeGenreString2(HWND window, Velmora::RKDBGenreStrings* strings);
uint32_t RKDBOpenTape(HWND window, Velmora::RKDBOpenedTape** handle, RKDBId tape, uint32_t flags);
uint32_t RKDBCloseTape(HWND window, Velmora::RKDBOpenedTape* handle);
uint32_t RKDBReadIndexInfoData(HWND window, void* buffer, uint32_t countLow, uint32_t countHigh,
                               uint64_t* read, Velmora::RKDBOpenedTape* handle);
uint32_t RKDBSeekTapeIndexInfo(HWND window, uint32_t offsetLow, uint32_t offsetHigh, uint32_t origin,
                               Velmora::RKDBOpenedTape* handle);
uint32_t RKDBEvalBroadcastMessage(uintptr_t wParam, intptr_t lParam);
uint32_t RKDBEvalBroadcastMessage2(uintptr_t wParam, intptr_t lParam, Velmora::RKDBBroadcastEvent* event);
void RKDBSetTapeEnumerationHook(Velmora::RKDBTapeEnumerationHook* hook);
}
#pragma GCC visibility pop
