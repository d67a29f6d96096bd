// The test's integrated media database.
#include "NlCdbFixture/MediaDb.h"

#include "NlCdb/NlCdbIntegratedDB.h"
#include "ModuleSeams/ModuleEntry.h"

#include "os/Registry.h"
#include "os/Text.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace Velmora::Testing {
namespace {

// Builds a fresh SQLite file, records its path in the registry hive for the program under test to
// find, and then fills it one row at a time. The adding methods share one shape: a temporary
// Insert prepares a statement, chained Text and Number calls bind its parameters, and Run executes
// it before the temporary is finalised at the semicolon. The constructor makes the tables first,
// as the adders prepare against them. Failed opens, prepares, runs and scripts surface as
// std::runtime_error. SetBusy leaves the file alone and works on a gate inside the database
// module.
class Insert {
public:
    Insert(sqlite3* db, const char* sql) {
        // On an error SQLite leaves stmt_ null, so the throw, which skips the destructor, leaves
        // no statement behind.
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sqlite3_errmsg(db));
        }
    }
    // Runs also when Run throws. A statement left open would keep sqlite3_close from closing the
    // connection.
    ~Insert() { sqlite3_finalize(stmt_); }
    // Positions count from 1, matching ?1 in the SQL. An absent value is stored as NULL, while an
    // empty string is stored as empty text, so the two stay distinct for a reader.
    Insert& Text(int at, const std::optional<std::string>& text) {
        if (text) {
            // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on
            // how long the caller's string lives.
            sqlite3_bind_text(stmt_, at, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt_, at);
        }
        return *this;
    }
    Insert& Number(int at, int64_t value) {
        sqlite3_bind_int64(stmt_, at, value);
        return *this;
    }
    // A statement that yields no rows finishes in a single step with SQLITE_DONE; that holds for
    // the inserts and for a DELETE that matches nothing.
    void Run() {
        if (sqlite3_step(stmt_) != SQLITE_DONE) {
            // The connection is fetched from the statement, so Insert need not keep it. The text
            // is copied into the exception before the destructor finalises the statement.
            throw std::runtime_error(std::string("insert failed: ") + sqlite3_errmsg(sqlite3_db_handle(stmt_)));
        }
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace

MediaDb::MediaDb(const std::string& folder, const std::string& file) : file_(file) {
    // A missing file is no error here. An old database left in place would make the CREATE TABLE
    // statements fail on tables that already exist.
    std::filesystem::remove(file);
    if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) {
        throw std::runtime_error("cannot make " + file);
    }
    // The program's own connection reads while a test writes: a write waits for its reads to end.
    sqlite3_busy_timeout(db_, 15000);
    // One script, run in order and stopped at the first failure; the indexes therefore follow
    // their tables. The column names must match the INSERT statements below.
    Exec("CREATE TABLE object(id TEXT, parent TEXT, class INTEGER);"
         "CREATE TABLE attr(object TEXT, attr INTEGER, idx INTEGER, value TEXT);"
         "CREATE TABLE object_info(id TEXT, name TEXT, text1 TEXT, text2 TEXT, num3 TEXT, text4 TEXT, num5 "
         "TEXT);"
         "CREATE TABLE protocol_info(object TEXT, value TEXT);"
         "CREATE TABLE secret(object TEXT, password TEXT);"
         "CREATE TABLE manager(name TEXT);"
         "CREATE TABLE device(identity TEXT, number INTEGER, text1 TEXT, text2 TEXT, text3 TEXT, flags "
         "INTEGER,"
         " text4 TEXT, last INTEGER);"
         "CREATE TABLE device_prop(identity TEXT, prop INTEGER, value TEXT);"
         "CREATE TABLE device_event(seq INTEGER, identity TEXT, code INTEGER, type INTEGER);"
         // What the searches look up: an object's values, an object by id and by parent.
         "CREATE INDEX attr_of_object ON attr(object, attr);"
         "CREATE INDEX object_by_id ON object(id);"
         "CREATE INDEX object_by_parent ON object(parent);"
         "CREATE INDEX object_info_by_id ON object_info(id);"
         // A test's database need not outlive a crash.
         "PRAGMA synchronous = OFF;");
    // The folder and the variable come before the hive path is asked for, because the variable
    // decides where the hive lies. It overwrites an earlier value, so the MediaDb made last is the
    // one the hive names.
    std::filesystem::create_directories(folder + "/registry");
    ::setenv("VELMORA_REGISTRY_DIR", (folder + "/registry").c_str(), 1);
    Os::RegistryStore machine(Os::RegistryHivePath(Os::RegistryHive::LocalMachine),
                              Os::RegistryStore::Access::ReadWrite);
    const std::u16string key = u"Software\\Kovo Corporation\\Wyra Entertainment Platform\\1.0";
    machine.CreateKey(key);
    const std::u16string text = Os::Utf8ToUtf16(file);
    // The size is in bytes and includes the terminating zero: a path of 7 UTF-16 units gives (7 +
    // 1) * 2 = 16.
    machine.SetValue(key, u"DatabaseFile", Os::REG_SZ, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

// Closes the connection only; the file, the registry value and the environment variable stay as
// they are.
MediaDb::~MediaDb() {
    sqlite3_close(db_);
}

void MediaDb::Exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The message is copied before SQLite's buffer is freed, since the exception outlives that
        // buffer.
        const std::string message = error != nullptr ? error : "failed";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

// No table has a unique key, so adding the same id twice gives two rows.
void MediaDb::AddObject(const std::string& id, const std::string& parent, int32_t classCode) {
    Insert(db_, "INSERT INTO object(id, parent, class) VALUES (?1, ?2, ?3)")
        .Text(1, id)
        .Text(2, parent)
        .Number(3, classCode)
        .Run();
}

void MediaDb::AddAttr(const std::string& object, int32_t attr, int32_t index, const std::string& value) {
    Insert(db_, "INSERT INTO attr(object, attr, idx, value) VALUES (?1, ?2, ?3, ?4)")
        .Text(1, object)
        .Number(2, attr)
        .Number(3, index)
        .Text(4, value)
        .Run();
}

// The two numbers are passed as text because their columns are TEXT. Each call adds a row and does
// not replace an earlier one for the same id.
void MediaDb::SetInfo(const std::string& id, const std::optional<std::string>& name,
                      const std::optional<std::string>& text1, const std::optional<std::string>& text2,
                      const std::optional<std::string>& number3, const std::optional<std::string>& text4,
                      const std::optional<std::string>& number5) {
    Insert(db_, "INSERT INTO object_info(id, name, text1, text2, num3, text4, num5) VALUES (?1, ?2, ?3, ?4, "
                "?5, ?6, ?7)")
        .Text(1, id)
        .Text(2, name)
        .Text(3, text1)
        .Text(4, text2)
        .Text(5, number3)
        .Text(6, text4)
        .Text(7, number5)
        .Run();
}

void MediaDb::AddProtocolInfo(const std::string& object, const std::string& value) {
    Insert(db_, "INSERT INTO protocol_info(object, value) VALUES (?1, ?2)")
        .Text(1, object)
        .Text(2, value)
        .Run();
}

void MediaDb::AddSecret(const std::string& object, const std::string& password) {
    Insert(db_, "INSERT INTO secret(object, password) VALUES (?1, ?2)")
        .Text(1, object)
        .Text(2, password)
        .Run();
}

namespace {

// Answers busy so many times, then never; one for the process, installed in the database module.
class BusyOpens final : public NlCdbOpenGate {
public:
    bool Busy() override {
        int left = left_.load();
        // A failed exchange reloads left, so the loop ends either with one busy answer taken or
        // with none remaining. With a count of 2, the calls see 2, 1 and 0 and answer true, true
        // and false, even when opens race.
        while (left > 0 && !left_.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }
    std::atomic<int> left_{0};
};

} // namespace

void MediaDb::SetBusy(int count) {
    static BusyOpens gate;
    // Looked up once for the process. A failed look-up is remembered as null, so later calls throw
    // as well.
    static const SetNlCdbOpenGateFunction install =
        ::ModuleSeams::ModuleEntry<SetNlCdbOpenGateFunction>("libNlCdb.so", kSetNlCdbOpenGateEntry);
    if (install == nullptr) {
        throw std::runtime_error("no open gate in libNlCdb.so");
    }
    // The count is set before the gate is installed, so its first answer already uses it. A new
    // count replaces what was left of the old one; zero or less means no open is busy, though the
    // gate stays installed.
    gate.left_.store(count);
    install(&gate);
}

void MediaDb::SetManager(const std::string& name) {
    // Emptying the table first keeps it at one row, the latest name.
    Exec("DELETE FROM manager");
    Insert(db_, "INSERT INTO manager(name) VALUES (?1)").Text(1, name).Run();
}

void MediaDb::AddDevice(const std::string& identity, int32_t number, const std::string& text1,
                        const std::string& text2, const std::string& text3, int32_t flags,
                        const std::string& text4, int32_t last) {
    Insert(db_, "INSERT INTO device(identity, number, text1, text2, text3, flags, text4, last) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .Text(1, identity)
        .Number(2, number)
        .Text(3, text1)
        .Text(4, text2)
        .Text(5, text3)
        .Number(6, flags)
        .Text(7, text4)
        .Number(8, last)
        .Run();
}

void MediaDb::AddDeviceProperty(const std::string& identity, int32_t property, const std::string& value) {
    Insert(db_, "INSERT INTO device_prop(identity, prop, value) VALUES (?1, ?2, ?3)")
        .Text(1, identity)
        .Number(2, property)
        .Text(3, value)
        .Run();
}

// The sequence number is the caller's choice; it is stored as given, with no check for order or
// repeats.
void MediaDb::AddDeviceEvent(int64_t sequence, const std::string& identity, int32_t code, int32_t type) {
    Insert(db_, "INSERT INTO device_event(seq, identity, code, type) VALUES (?1, ?2, ?3, ?4)")
        .Number(1, sequence)
        .Text(2, identity)
        .Number(3, code)
        .Number(4, type)
        .Run();
}

// Deletes from the device table alone: properties and events stored for the identity remain. An
// unknown identity is no error.
void MediaDb::RemoveDevice(const std::string& identity) {
    Insert(db_, "DELETE FROM device WHERE identity = ?1").Text(1, identity).Run();
}

} // namespace Velmora::Testing
