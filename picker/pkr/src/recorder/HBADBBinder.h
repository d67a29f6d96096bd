// The binding of the recorder database library: DllBinder (a library found through a search list,
// its functions bound by name in groups), HBAPQBinder (the companion that must be resident first) and
// HBADBBinder (the 53 RKDB calls). Callers use the wrappers of namespace Hbadb, which jump through the
// process-wide slots and answer a failure while a slot is empty.
#pragma once

#include "HBADB/RKDB.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace Velmora {

// The groups of the database calls.
namespace HbadbGroup {
constexpr uint32_t Connection = 0x1;
constexpr uint32_t Servers = 0x2;
constexpr uint32_t Folders = 0x10;
constexpr uint32_t Cabinets = 0x20;
constexpr uint32_t TapeLibraries = 0x40;
constexpr uint32_t ExtTapeLibraries = 0x80;
constexpr uint32_t Tapes = 0x100;
constexpr uint32_t Restricted = 0x200;
constexpr uint32_t ExtTapes = 0x400;
constexpr uint32_t Reservations = 0x800;
constexpr uint32_t Genres = 0x1000;
constexpr uint32_t TapeContents = 0x2000;
constexpr uint32_t Broadcasts = 0x4000;
constexpr uint32_t All = 0xFFFFFFFFu;
} // namespace HbadbGroup

class DllBinder {
public:
    DllBinder(std::u16string fileName, std::u16string searchList);
    DllBinder(const DllBinder&) = delete;
    DllBinder& operator=(const DllBinder&) = delete;
    virtual ~DllBinder();

    // Registers (or replaces) the entry `name`; its slot receives the function's address on load.
    void Register(uint32_t group, const char16_t* name, void** slot);
    // Loads the library (first time) and binds the entries of the groups in `mask`; a missing entry
    // point only leaves its slot empty. False when the library cannot be found or loaded.
    virtual bool Load(uint32_t mask);
    // Empties the slots of `mask`; the library goes only when no bound entry is left.
    virtual bool Unload(uint32_t mask);
    bool IsLoaded() const;
    void SetSearchList(std::u16string list);
    // The path the search list leads to (POSIX, absolute), empty when none.
    std::string Locate() const;

protected:
    struct Entry {
        uint32_t group = 0;
        std::u16string name;
        void** slot = nullptr;
    };
    mutable std::recursive_mutex lock_;
    std::map<std::u16string, Entry> entries_;

private:
    std::u16string fileName_;
    std::u16string searchList_;
    void* module_ = nullptr;
};

class HBAPQBinder : public DllBinder {
public:
    HBAPQBinder();
};

class HBADBBinder : public DllBinder {
public:
    HBADBBinder();
    ~HBADBBinder() override;
    // Loads libHBAPQ.so from the database library's folder first; false (nothing touched) without it.
    bool Load(uint32_t mask) override;
    bool Unload(uint32_t mask) override;
    // Every slot of each tested group in `mask` is bound (0x80 and 0x400 are not tested).
    virtual bool IsAvailable(uint32_t mask) const;

private:
    std::unique_ptr<HBAPQBinder> companion_;
};

// The process-wide slots of the 53 calls, and their wrappers.
#define PKR_HBADB_CALLS(X)                                                                                   \
    X(RKDBDBInitialize, 0x1)                                                                                 \
    X(RKDBDBClose, 0x1)                                                                                      \
    X(RKDBFirstServer, 0x2)                                                                                  \
    X(RKDBNextServer, 0x2)                                                                                   \
    X(RKDBGetServerInfo, 0x2)                                                                                \
    X(RKDBFreeServer, 0x2)                                                                                   \
    X(RKDBBrowseServer, 0x2)                                                                                 \
    X(RKDBConnectServer, 0x2)                                                                                \
    X(RKDBDisconnectServer, 0x2)                                                                             \
    X(RKDBFirstFolder, 0x10)                                                                                 \
    X(RKDBNextFolder, 0x10)                                                                                  \
    X(RKDBGetFolderInfo, 0x10)                                                                               \
    X(RKDBFreeFolder, 0x10)                                                                                  \
    X(RKDBFirstCabinet, 0x20)                                                                                \
    X(RKDBNextCabinet, 0x20)                                                                                 \
    X(RKDBGetCabinetName, 0x20)                                                                              \
    X(RKDBFreeCabinetName, 0x20)                                                                             \
    X(RKDBFirstTapelib, 0x40)                                                                                \
    X(RKDBNextTapelib, 0x40)                                                                                 \
    X(RKDBGetTapelibInfo, 0x40)                                                                              \
    X(RKDBFreeTapelib, 0x40)                                                                                 \
    X(RKDBFirstExtTapelib, 0x80)                                                                             \
    X(RKDBNextExtTapelib, 0x80)                                                                              \
    X(RKDBFirstTape, 0x100)                                                                                  \
    X(RKDBNextTape, 0x100)                                                                                   \
    X(RKDBGetTapeInfo, 0x100)                                                                                \
    X(RKDBGetTapeInfoLight, 0x100)                                                                           \
    X(RKDBFreeTape, 0x100)                                                                                   \
    X(RKDBGetMovieFilePath, 0x100)                                                                           \
    X(RKDBFreeMovieFilePath, 0x100)                                                                          \
    X(RKDBSetTapePassword, 0x200)                                                                            \
    X(RKDBOpenAccessRestrictedTape, 0x200)                                                                   \
    X(RKDBOpenAccessRestrictedTapeWithNotice, 0x200)                                                         \
    X(RKDBFirstExtTape, 0x400)                                                                               \
    X(RKDBNextExtTape, 0x400)                                                                                \
    X(RKDBFirstReserve, 0x800)                                                                               \
    X(RKDBNextReserve, 0x800)                                                                                \
    X(RKDBGetReserveInfo, 0x800)                                                                             \
    X(RKDBFreeReserve, 0x800)                                                                                \
    X(RKDBDumpReserveDB, 0x800)                                                                              \
    X(RKDBGetReserveChannelID, 0x800)                                                                        \
    X(RKDBSetTapeGenreCode, 0x1000)                                                                          \
    X(RKDBGetTapeGenreCode, 0x1000)                                                                          \
    X(RKDBGenreCodeToString, 0x1000)                                                                         \
    X(RKDBFreeGenreString, 0x1000)                                                                           \
    X(RKDBGenreCodeToString2, 0x1000)                                                                        \
    X(RKDBFreeGenreString2, 0x1000)                                                                          \
    X(RKDBOpenTape, 0x2000)                                                                                  \
    X(RKDBCloseTape, 0x2000)                                                                                 \
    X(RKDBReadIndexInfoData, 0x2000)                                                                         \
    X(RKDBSeekTapeIndexInfo, 0x2000)                                                                         \
    X(RKDBEvalBroadcastMessage, 0x4000)                                                                      \
    X(RKDBEvalBroadcastMessage2, 0x4000)

namespace HbadbSlot {
#define PKR_HBADB_SLOT(name, group) extern decltype(&::name) name;
PKR_HBADB_CALLS(PKR_HBADB_SLOT)
#undef PKR_HBADB_SLOT
} // namespace HbadbSlot

namespace Hbadb {
#define PKR_HBADB_WRAPPER(name, group)                                                                       \
    template <typename... Args> uint32_t name(Args... args) {                                                \
        const auto slot = HbadbSlot::name;                                                                   \
        return slot != nullptr ? slot(args...) : RKDB_E_FAIL;                                                \
    }
PKR_HBADB_CALLS(PKR_HBADB_WRAPPER)
#undef PKR_HBADB_WRAPPER
} // namespace Hbadb

} // namespace Velmora
