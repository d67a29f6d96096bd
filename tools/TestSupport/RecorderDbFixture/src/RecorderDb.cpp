// The recorder database of a test, written with SQLite.
#include "RecorderDbFixture/RecorderDb.h"

#include "os/Registry.h"
#include "os/Text.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace Velmora::Testing {
namespace {

// Builds a recorder's surroundings for a test: an SQLite file whose tables the Add methods fill a
// row at a time, index streams made in memory, and registry values that name the database. Check
// turns a status other than OK or DONE into an exception with the connection's last message; the
// results of open, exec, prepare and step go through it. RecorderHive redirects the environment
// variable in its constructor, so it must exist before Install writes the keys.
void Check(int status, sqlite3* db) {
    if (status != SQLITE_OK && status != SQLITE_DONE) {
        throw std::runtime_error(std::string("recorder database: ") + sqlite3_errmsg(db));
    }
}

} // namespace

RecorderDb::RecorderDb(std::string file) : file_(std::move(file)) {
    // A file left by an earlier run would make CREATE TABLE fail; when there is none, remove just
    // returns false.
    std::filesystem::remove(file_);
    Check(sqlite3_open(file_.c_str(), &db_), db_);
    sqlite3_busy_timeout(db_, 5000); // the library under test reads the file while a test writes it
    Exec("CREATE TABLE tapelib(id INTEGER PRIMARY KEY, name TEXT, created TEXT, modified TEXT, number "
         "INTEGER);"
         "CREATE TABLE tape(id INTEGER PRIMARY KEY, tapelib INTEGER, title TEXT, subtitle TEXT, "
         "not_offered INTEGER, number20 INTEGER, date28 TEXT, date36 TEXT, date44 TEXT, size INTEGER, "
         "duration_ms INTEGER, number88 INTEGER, text92 TEXT, state INTEGER, number116 INTEGER, kind TEXT, "
         "date162 TEXT, text172 TEXT, password TEXT, movie TEXT, index_data BLOB, index_record INTEGER);"
         "CREATE TABLE genre(tape INTEGER, code1 INTEGER, code2 INTEGER, major TEXT, minor TEXT);"
         "CREATE TABLE server(id INTEGER PRIMARY KEY, name TEXT);"
         "CREATE TABLE reserve(id INTEGER PRIMARY KEY, tape INTEGER);"
         "CREATE TABLE ext_tape(tapelib INTEGER, tape INTEGER);"
         "CREATE TABLE event(seq INTEGER PRIMARY KEY, type INTEGER, item INTEGER);");
}

RecorderDb::~RecorderDb() {
    // SQLite refuses to close a connection with open statements; the Add methods finalize theirs
    // before they return or throw.
    sqlite3_close(db_);
}

void RecorderDb::Exec(const std::string& sql) {
    Check(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), db_);
}

void RecorderDb::AddTapelib(uint32_t id, const std::string& name, const std::string& created,
                            const std::string& modified, uint32_t number) {
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db_, "INSERT INTO tapelib VALUES(?,?,?,?,?)", -1, &stmt, nullptr), db_);
    sqlite3_bind_int64(stmt, 1, id);
    // SQLITE_TRANSIENT has SQLite take its own copy, and -1 reads up to the terminating zero. An
    // empty string is stored as empty text, not as NULL.
    sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 3, created.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, modified.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 5, number);
    // The status is checked only after the finalize, so a failed insert, such as a repeated id,
    // does not leak the statement when Check throws.
    const int status = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    Check(status, db_);
}

void RecorderDb::AddTape(const TapeRow& row) {
    sqlite3_stmt* stmt = nullptr;
    Check(sqlite3_prepare_v2(db_, "INSERT INTO tape VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1,
                             &stmt, nullptr),
          db_);
    // Parameters count from 1 and each lambda call moves on by one, so the calls below must keep
    // the column order of CREATE TABLE tape: id is 1, movie 20, index_data 21 and index_record 22.
    int at = 1;
    const auto text = [&](const std::string& value) {
        sqlite3_bind_text(stmt, at++, value.c_str(), -1, SQLITE_TRANSIENT);
    };
    const auto number = [&](int64_t value) { sqlite3_bind_int64(stmt, at++, value); };
    number(row.id);
    number(row.tapelib);
    text(row.title);
    text(row.subtitle);
    number(row.notOffered);
    number(row.number20);
    text(row.date28);
    text(row.date36);
    text(row.date44);
    number(row.size);
    number(row.durationMs);
    number(row.number88);
    text(row.text92);
    number(row.state);
    number(row.number116);
    text(row.kind);
    text(row.date162);
    text(row.text172);
    text(row.password);
    text(row.movie);
    // An empty vector may give a null pointer, which SQLite binds as NULL instead of a blob of no
    // bytes.
    sqlite3_bind_blob(stmt, at++, row.index.data(), static_cast<int>(row.index.size()), SQLITE_TRANSIENT);
    number(row.indexRecord);
    const int status = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    Check(status, db_);
}

void RecorderDb::AddGenre(uint32_t tape, uint32_t code1, uint32_t code2, const std::string& major,
                          const std::string& minor) {
    Exec("INSERT INTO genre VALUES(" + std::to_string(tape) + "," + std::to_string(code1) + "," +
         std::to_string(code2) + ",'" + major + "','" + minor + "')");
}

void RecorderDb::AddServer(uint32_t id, const std::string& name) {
    Exec("INSERT INTO server VALUES(" + std::to_string(id) + ",'" + name + "')");
}

// `seq` is the table's primary key, so a repeated number throws.
void RecorderDb::AddEvent(uint32_t seq, uint32_t type, uint32_t item) {
    Exec("INSERT INTO event VALUES(" + std::to_string(seq) + "," + std::to_string(type) + "," +
         std::to_string(item) + ")");
}

std::vector<uint8_t> MakeIndexStream(int records, uint8_t first, uint8_t fill, const std::string& movie) {
    // Two records give 328 + 2 * 7220 = 14768 bytes; what is not written below stays zero.
    std::vector<uint8_t> stream(328 + static_cast<size_t>(records) * 7220, 0);
    std::memcpy(stream.data(), "SSix", 4);
    // At most 259 bytes are copied, up to offset 326, so the header's last byte, 327, stays zero
    // and ends the name.
    std::memcpy(stream.data() + 68, movie.c_str(), std::min<size_t>(movie.size(), 259));
    for (int n = 0; n < records; ++n) {
        uint8_t* record = stream.data() + 328 + static_cast<size_t>(n) * 7220;
        // 20 + 7200 is the whole record, so the fill stops where the next one begins.
        std::memset(record + 20, n == 0 ? first : fill, 7200);
    }
    return stream;
}

RecorderHive::RecorderHive(const std::string& folder) {
    const char* old = std::getenv("VELMORA_REGISTRY_DIR");
    // Kept apart from the text, so that a variable set to an empty string is restored as such and
    // not unset.
    hadOld_ = old != nullptr;
    old_ = old != nullptr ? old : "";
    std::filesystem::create_directories(folder + "/registry");
    ::setenv("VELMORA_REGISTRY_DIR", (folder + "/registry").c_str(), 1);
}

RecorderHive::~RecorderHive() {
    if (hadOld_) {
        ::setenv("VELMORA_REGISTRY_DIR", old_.c_str(), 1);
    } else {
        ::unsetenv("VELMORA_REGISTRY_DIR");
    }
}

void RecorderHive::Install(const std::u16string& version, const std::string& databaseFile,
                           const std::string& apiPath) {
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                              Os::RegistryStore::Access::ReadWrite);
    const std::u16string key = u"Software\\Kovo Corporation\\Harbora";
    machine.CreateKey(key);
    if (!version.empty()) {
        machine.CreateKey(key + u"\\" + version);
    }
    const auto set = [&](const char16_t* name, const std::string& value) {
        const std::u16string text = Os::Utf8ToUtf16(value);
        // The size is in bytes and includes the terminating zero: "ab" gives (2 + 1) * 2 = 6.
        machine.SetValue(key, name, Os::REG_SZ, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    };
    set(u"DatabaseFile", databaseFile);
    // An empty path writes nothing, so a value from an earlier Install into the same hive stays.
    if (!apiPath.empty()) {
        set(u"HBADBAPIPATH", apiPath);
    }
}

} // namespace Velmora::Testing
