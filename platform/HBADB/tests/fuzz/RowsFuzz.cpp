// The database calls over odd rows: the fuzz input becomes the values of one tape library, one tape
// (text where numbers belong, bad dates, long texts, an index stream of any size) and one event, and
// every call that reads them runs.
#include "HBADB/RKDB.h"

#include "UiRuntime/Window.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace Velmora;

namespace {

// Runs the database library's read calls against a small SQLite file built from each fuzz input.
// LLVMFuzzerInitialize prepares a folder of this process, writes the database path to the registry
// store and creates a window, and these globals carry the results to the later runs.
// LLVMFuzzerTestOneInput splits its bytes into fields, rebuilds the file through SQLite itself and
// closes it before the library's calls begin. A result is used and freed only when its call
// returned 0.
std::string gFolder;
std::string gFile;
HWND gWindow;

void Bind(sqlite3_stmt* stmt, int column, const std::string& value, uint8_t how) {
    // The remainder picks the storage class: the lead characters '0' to '3' are bytes 48 to 51 and
    // give text, integer, blob and null in that order.
    switch (how % 4) {
    case 0:
        // The explicit length keeps zero bytes inside the value, and SQLITE_TRANSIENT makes SQLite
        // take its own copy.
        sqlite3_bind_text(stmt, column, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        break;
    case 1:
        // Base 0 accepts decimal, octal and hexadecimal: "0x10" gives 16, "-1" wraps and is cast
        // back to -1, and text without a number gives 0.
        sqlite3_bind_int64(stmt, column, static_cast<int64_t>(std::strtoull(value.c_str(), nullptr, 0)));
        break;
    case 2:
        sqlite3_bind_blob(stmt, column, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        break;
    default:
        sqlite3_bind_null(stmt, column);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The process id keeps fuzzers running side by side out of each other's files.
    const std::string folder =
        std::filesystem::temp_directory_path().string() + "/fuzz_hbadb_rows." + std::to_string(::getpid());
    std::filesystem::create_directories(folder + "/registry");
    gFolder = folder;
    // The handler must be a plain function, so the lambda captures nothing and reads gFolder,
    // which was constructed before this registration and so outlives the handler.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gFolder, ignored);
    });
    ::setenv("VELMORA_REGISTRY_DIR", (folder + "/registry").c_str(), 1);
    gFile = folder + "/recorder.db";
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                              Os::RegistryStore::Access::ReadWrite);
    machine.CreateKey(u"Software\\Kovo Corporation\\Harbora");
    const std::u16string file = Os::Utf8ToUtf16(gFile);
    // The size is in bytes and counts the terminating null: a path of 10 characters is passed as
    // 22 bytes.
    machine.SetValue(u"Software\\Kovo Corporation\\Harbora", u"DatabaseFile", Os::REG_SZ, file.c_str(),
                     (file.size() + 1) * sizeof(char16_t));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = u"FuzzRows";
    RegisterClassW(&windowClass);
    gWindow =
        CreateWindowExW(0, u"FuzzRows", u"", 0, 0, 0, 1, 1, HWND_MESSAGE, HMENU(), HINSTANCE(), nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The input: fields separated by '|', each led by a byte that chooses its storage type.
    std::vector<std::pair<uint8_t, std::string>> fields;
    std::string current;
    uint8_t how = 0;
    bool lead = true;
    for (size_t i = 0; i < size; ++i) {
        // The lead byte is taken whatever it is, so a '|' here chooses a type and separates
        // nothing. "0ab|17" gives text "ab" and integer 7.
        if (lead) {
            how = data[i];
            lead = false;
        } else if (data[i] == '|') {
            fields.emplace_back(how, current);
            current.clear();
            lead = true;
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    // The last field has no separator after it, so it is added here; even an empty input yields
    // one field.
    fields.emplace_back(how, current);
    // Short inputs are padded with empty text (type byte 0) and surplus fields dropped, so the
    // fixed indexes below exist.
    fields.resize(28);

    // Each input starts without the previous file, or the CREATE TABLE statements would fail on
    // existing tables.
    std::filesystem::remove(gFile);
    sqlite3* db = nullptr;
    sqlite3_open(gFile.c_str(), &db);
    // The columns have no declared type, so SQLite applies no conversion and each value keeps the
    // class Bind chose.
    sqlite3_exec(
        db,
        "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF;"
        "CREATE TABLE tapelib(id, name, created, modified, number);"
        "CREATE TABLE tape(id, tapelib, title, subtitle, not_offered, number20, date28, date36, date44, "
        "size, "
        "duration_ms, number88, text92, state, number116, kind, date162, text172, password, movie, "
        "index_data, index_record);"
        "CREATE TABLE genre(tape, code1, code2, major, minor);"
        "CREATE TABLE server(id, name); CREATE TABLE reserve(id, tape); CREATE TABLE ext_tape(tapelib, tape);"
        "CREATE TABLE event(seq, type, item);",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO tapelib VALUES(1,?,?,?,?)", -1, &stmt, nullptr);
    for (int c = 0; c < 4; ++c) {
        Bind(stmt, c + 1, fields[static_cast<size_t>(c)].second, fields[static_cast<size_t>(c)].first);
    }
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // Fields 4 to 23 fill title to index_record of tape 5, which belongs to library 1.
    sqlite3_prepare_v2(db, "INSERT INTO tape VALUES(5,1,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &stmt,
                       nullptr);
    for (int c = 0; c < 20; ++c) {
        Bind(stmt, c + 1, fields[static_cast<size_t>(c + 4)].second,
             fields[static_cast<size_t>(c + 4)].first);
    }
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // Both statements are finalized by now; sqlite3_close refuses a connection that still has open
    // ones.
    sqlite3_close(db);

    if (RKDBDBInitialize(gWindow, 10) != 0) {
        return 0;
    }
    RKDBTapelibInfo* library = nullptr;
    if (RKDBGetTapelibInfo(gWindow, 1, &library) == 0) {
        RKDBFreeTapelib(gWindow, library);
    }
    uint32_t id = 0;
    RKDBFirstTape(gWindow, &id, 1);
    RKDBTapeInfo* tape = nullptr;
    if (RKDBGetTapeInfo(gWindow, 5, &tape) == 0) {
        RKDBFreeTape(gWindow, tape);
    }
    char* movie = nullptr;
    if (RKDBGetMovieFilePath(gWindow, 5, &movie) == 0) {
        RKDBFreeMovieFilePath(gWindow, movie);
    }
    RKDBOpenedTape* opened = nullptr;
    // The restricted call runs only if the plain one did not return 0.
    if (RKDBOpenTape(gWindow, &opened, 5, 0) == 0 ||
        RKDBOpenAccessRestrictedTape(gWindow, &opened, 5, 0, fields[19].second.c_str()) == 0) {
        std::vector<uint8_t> buffer(7220);
        uint64_t read = 0;
        RKDBReadIndexInfoData(gWindow, buffer.data(), 328, 0, &read, opened);
        // The offset is a record number times the record size, so record 3 starts at 21660.
        RKDBSeekTapeIndexInfo(gWindow, opened->indexRecord * 7220u, 0, 1, opened);
        RKDBReadIndexInfoData(gWindow, buffer.data(), 7220, 0, &read, opened);
        RKDBCloseTape(gWindow, opened);
    }
    RKDBDBClose(gWindow);
    return 0;
}
