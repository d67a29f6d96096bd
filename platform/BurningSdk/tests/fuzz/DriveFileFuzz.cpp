// Fuzzes the reader of the pseudo-drive file named by VELMORA_BURN_DRIVES.
#include "BurningSdk/UnitLetters.h"

#include "os/DriveMap.h"
#include "OsDoubles/TestDriveTable.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// Writes each input to one temporary file and lets GetUnitLetters read it, ignoring the letters;
// the first call prepares the file, the empty drive table and the environment variable before
// anything is read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string file = [] {
        static const std::vector<Velmora::Os::DriveEntry> noDrives;
        Velmora::Os::SetTestDriveTable(&noDrives); // no optical drive is ever probed
        char name[] = "/tmp/velmora-fuzz-drives-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) {
            close(fd);
        }
        setenv("VELMORA_BURN_DRIVES", name, 1);
        // An atexit handler cannot capture, so it takes the name from the environment.
        std::atexit([] { unlink(getenv("VELMORA_BURN_DRIVES")); });
        return std::string(name);
    }();
    if (FILE* out = fopen(file.c_str(), "wb")) {
        fwrite(data, 1, size, out);
        fclose(out);
    }
    Velmora::BurningSdk::GetUnitLetters();
    return 0;
}
