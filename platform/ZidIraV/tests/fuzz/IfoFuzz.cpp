// The reader over a damaged VIDEO_TS folder: the fuzz input is split into the video manager's and the
// first title set's information files (a two-byte length first), the title set's VOB holding the
// input once more; every reading call then runs.
#include "ZidIraV/ZidIraVeader.h"

#include "FuzzSupport/FuzzInput.h"
#include "OsDoubles/TestDriveTable.h"
#include "os/DriveMap.h"
#include "os/Text.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora;

// libdvdread asks calloc for sizes taken from the damaged tables (an underflowed length) and handles the
// null answer; the sanitizer answers null too rather than ending the run.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}

// libdvdread keeps a few bytes of some tables it gives up reading; that is its own leak, not the
// reader's (whose handles are all closed).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdvdread.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string disc = Fuzz::InputPath("fuzz_zidirav_ifo", "disc", true);
    static std::vector<Os::DriveEntry> drives = {
        Os::DriveEntry(u'D', Os::Utf8ToUtf16(disc), Os::DriveEntry::Kind::Optical, u"/dev/sr0")};
    Os::SetTestDriveTable(&drives);
    const std::string folder = disc + "/VIDEO_TS";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const size_t split = size < 2 ? size : std::min<size_t>(size - 2, (data[0] << 8 | data[1]));
    const uint8_t* body = size < 2 ? data : data + 2;
    const size_t bodySize = size < 2 ? 0 : size - 2;
    Fuzz::WriteInput(folder + "/VIDEO_TS.IFO", body, split);
    Fuzz::WriteInput(folder + "/VTS_01_0.IFO", body + split, bodySize - split);
    Fuzz::WriteInput(folder + "/VTS_01_1.VOB", body, bodySize);

    IZidIraVeader* reader = nullptr;
    if (CreateZidIraVeader(&reader) != 0) {
        return 0;
    }
    reader->Initialize();
    if (reader->SetDrive(3) == 0 && reader->SetFolder(u"D:\\VIDEO_TS") == 0 &&
        reader->GetDvdInformation() == 0) {
        int32_t titles = 0;
        reader->GetTitleCount(&titles);
        for (int32_t t = 0; t < titles && t < 100; ++t) {
            ZidTitleInfo title;
            reader->GetTitleInfo(t, &title);
            int32_t cells = 0;
            reader->GetCellCount(t, &cells);
            for (int32_t c = 0; c < cells && c < 10; ++c) {
                ZidCellInfo cell;
                reader->GetCellInfo(t, c, &cell);
                void* stream = nullptr;
                if (reader->OpenCellStream(t, c, &stream) == 0) {
                    uint8_t buffer[4096];
                    uint32_t read = 0;
                    reader->ReadCellStreamData(stream, 0, buffer, sizeof(buffer), &read);
                    reader->CloseCellStream(stream);
                }
            }
        }
    }
    reader->Finalize();
    reader->Release();
    Os::SetTestDriveTable(nullptr);
    return 0;
}
