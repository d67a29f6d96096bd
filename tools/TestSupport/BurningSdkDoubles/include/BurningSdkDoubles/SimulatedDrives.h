// Scripted drives in place of the burning SDK's hardware: media, speeds, faults and write progress.
#pragma once

#include "BurningSdk/BurningSdk.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Velmora::BurningSdk {

// One scripted drive. Values are what the SDK functions answer for it; writes and erases run only
// as far as the polls advance them.
struct SimulatedDrive {
    char letter = 'E';
    std::string identification = "VELMORA DVD-SIMULATOR 1.00";
    // The disc's medium and the drive's unit type alike; PRIMOSDK_NOMEDIUM: no disc (UnitReady fails)
    // in a drive whose type cannot be told.
    uint32_t mediumCode = PRIMOSDK_DVDR;
    uint32_t discStatus = PRIMOSDK_DISC_BLANK;
    uint32_t erasable = 0;
    uint32_t usedSectors = 0;
    uint32_t freeSectors = 2295104;
    uint32_t writeProtected = 0;
    std::vector<uint32_t> supported = {PRIMOSDK_CDR,    PRIMOSDK_CDRW,   PRIMOSDK_CDROM, PRIMOSDK_DVDR,
                                       PRIMOSDK_DVDROM, PRIMOSDK_DVDRAM, PRIMOSDK_DVDRW, PRIMOSDK_DVDPRW,
                                       PRIMOSDK_DVDPR,  PRIMOSDK_DVDPR9, PRIMOSDK_DVDR9};
    std::array<std::vector<uint32_t>, 3> cdSpeeds = {{{48}, {8, 16, 24, 48}, {4, 10}}};
    std::array<std::vector<uint32_t>, 3> dvdSpeeds = {{{16}, {4, 8, 16}, {2, 4}}};
    uint32_t speedsResult = PRIMOSDK_OK;
    // What PrimoSDK_GetDiscSpeed writes; 0 writes nothing.
    uint32_t discSpeed = 0;
    // Another application that holds the drive (empty: nobody).
    std::string holder;
    // Results of the exclusive-access, auto-insert and tray-lock calls (taking and giving back).
    uint32_t exclusiveResult = PRIMOSDK_OK;
    uint32_t autoInsertResult = PRIMOSDK_OK;
    uint32_t trayLockResult = PRIMOSDK_OK;
    uint32_t moveResult = PRIMOSDK_OK;
    // Progress: sectors each PrimoSDK_RunningStatus poll adds to a write; polls an erase runs.
    uint32_t sectorsPerPoll = 1000;
    uint32_t erasePolls = 2;
    // Faults: the write is aborted by the drive (PRIMOSDK_USERABORT) or fails with `failResult` once
    // this many sectors are written (0: never).
    uint32_t abortAtSector = 0;
    uint32_t failAtSector = 0;
    uint32_t failResult = PRIMOSDK_WRITEERROR;
    // A finished write or erase answers PRIMOSDK_OK while still short of its last sector by this many.
    uint32_t endShortBySectors = 0;
    // The unit's error report after an operation ended (PrimoSDK_UnitStatus); answered
    // `unitStatusRepeats` times, then PRIMOSDK_OK.
    uint32_t unitStatusResult = PRIMOSDK_OK;
    std::array<uint32_t, 4> sense = {0, 0, 0, 0}; // command, sense key, ASC, ASCQ
    uint32_t unitStatusRepeats = UINT32_MAX;
    // What an erase leaves: a blank disc (or the disc as it was).
    bool eraseLeavesBlank = true;
};

// What the simulated SDK is: its Init result and its drives.
struct SimulatedSdk {
    uint32_t initResult = PRIMOSDK_INIT_END_NEEDED;
    uint32_t handleResult = PRIMOSDK_OK;
    std::vector<SimulatedDrive> drives;
};

// Counts of the calls the simulation saw since it was installed, and the last values passed.
struct SimulatedCalls {
    uint32_t init = 0;
    uint32_t end = 0;
    uint32_t handlesOpen = 0;
    uint32_t lastEraseMode = 0;
    uint32_t lastWriteFlags = 0;
    uint32_t lastRequestedSpeed = 0;
    uint32_t unitStatus = 0;
    std::string lastLabel;
    std::vector<std::string> imagePaths; // AddFolder and AddFile, in call order
};

// Installs `sdk` (copied) as the SDK's unit backend in place of the real drives for the whole process;
// every session opened afterwards sees only these drives. UninstallSimulation returns to the machine's
// drives (the record of calls stays readable).
void InstallSimulation(const SimulatedSdk& sdk);
void UninstallSimulation();
SimulatedCalls GetSimulatedCalls();
// The drive as it stands now (after erases and writes), for checks.
SimulatedDrive GetSimulatedDrive(char letter);

} // namespace Velmora::BurningSdk
