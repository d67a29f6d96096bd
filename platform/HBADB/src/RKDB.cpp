// libHBADB.so: the recorder database calls over the SQLite file that the machine hive's
// "Software\Kovo Corporation\Harbora" value "DatabaseFile" names. Each window that initialises gets
// its own connection; lists run in id order; a watcher thread per connection posts every new row of
// the event table as message 1802 to the windows that carry the property "Harbora 1.0".
#include "HBADB/RKDB.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Window.h"
#include "os/Registry.h"
#include "os/Text.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmora {
namespace {

// The wParam of our broadcasts; lParam is the event's sequence number.
constexpr uintptr_t kBroadcastTag = 0x48424442; // "HBDB"

class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (db == nullptr || sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            stmt_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool Ok() const { return stmt_ != nullptr; }
    Statement& Bind(int at, int64_t value) {
        if (stmt_ != nullptr) {
            sqlite3_bind_int64(stmt_, at, value);
        }
        return *this;
    }
    bool Step() { return stmt_ != nullptr && sqlite3_step(stmt_) == SQLITE_ROW; }
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(stmt_, column);
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }
    std::vector<uint8_t> Blob(int column) const {
        const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
        const int size = sqlite3_column_bytes(stmt_, column);
        return bytes != nullptr && size > 0 ? std::vector<uint8_t>(bytes, bytes + size)
                                            : std::vector<uint8_t>{};
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

std::string DatabaseFile() {
    Os::RegistryKey key;
    std::u16string file;
    if (Os::RegistryKey::Open(Os::RegistryHive::LocalMachine, u"Software\\Kovo Corporation\\Harbora", key) !=
            Os::RegistryStatus::Success ||
        key.QueryString(u"DatabaseFile", file) != Os::RegistryStatus::Success) {
        return {};
    }
    return Os::Utf16ToUtf8(file);
}

sqlite3* OpenFile(const std::string& file) {
    sqlite3* db = nullptr;
    if (file.empty() || sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    return db;
}

BOOL PostToHolder(HWND window, LPARAM sequence) {
    if (GetPropW(window, kRKDBWindowProperty) != nullptr) {
        PostMessageW(window, kRKDBBroadcastMessage, kBroadcastTag, sequence);
    }
    return TRUE;
}

// One initialised window: its connection and the watcher of the event table.
struct Connection {
    std::mutex lock;
    sqlite3* db = nullptr;
    std::string file;
    std::mutex watchLock;
    std::condition_variable wake;
    bool stop = false;
    std::thread watcher;

    ~Connection() {
        {
            std::lock_guard<std::mutex> hold(watchLock);
            stop = true;
        }
        wake.notify_all();
        if (watcher.joinable()) {
            watcher.join();
        }
        sqlite3_close(db);
    }

    void Watch(int64_t after) {
        sqlite3* own = OpenFile(file);
        std::unique_lock<std::mutex> hold(watchLock);
        while (!wake.wait_for(hold, std::chrono::milliseconds(50), [this] { return stop; })) {
            std::vector<int64_t> fresh;
            {
                Statement rows(own, "SELECT seq FROM event WHERE seq > ? ORDER BY seq");
                rows.Bind(1, after);
                while (rows.Step()) {
                    fresh.push_back(rows.Int(0));
                }
            }
            for (const int64_t sequence : fresh) {
                EnumWindows(PostToHolder, static_cast<LPARAM>(sequence));
                // Windows of worker threads are message-only: EnumWindows does not see them.
                for (HWND window = FindWindowExW(HWND_MESSAGE, HWND{}, nullptr, nullptr); window;
                     window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
                    PostToHolder(window, static_cast<LPARAM>(sequence));
                }
                after = sequence;
            }
        }
        sqlite3_close(own);
    }
};

std::mutex gConnectionsLock;
std::map<uintptr_t, std::shared_ptr<Connection>> gConnections;

uintptr_t Key(HWND window) {
    return window.Value();
}

std::shared_ptr<Connection> Find(HWND window) {
    std::lock_guard<std::mutex> hold(gConnectionsLock);
    const auto it = gConnections.find(Key(window));
    return it != gConnections.end() ? it->second : nullptr;
}

std::shared_ptr<Connection> AnyConnection() {
    std::lock_guard<std::mutex> hold(gConnectionsLock);
    return gConnections.empty() ? nullptr : gConnections.begin()->second;
}

// "YYYY-MM-DD hh:mm:ss"; anything else is no date.
RKDBDateTime ParseDate(const std::string& text) {
    RKDBDateTime date{};
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(text.c_str(), "%4u-%2u-%2u %2u:%2u:%2u", &year, &month, &day, &hour, &minute, &second) ==
            6 &&
        month <= 12 && day <= 31 && hour < 24 && minute < 60 && second < 62) {
        date.year = static_cast<uint16_t>(year);
        date.month = static_cast<uint8_t>(month);
        date.day = static_cast<uint8_t>(day);
        date.hour = static_cast<uint8_t>(hour);
        date.minute = static_cast<uint8_t>(minute);
        date.second = static_cast<uint8_t>(second);
    }
    return date;
}

// The first id of a list (0 when empty), or the id after `current`.
uint32_t ListStep(HWND window, const char* sql, const int64_t* args, int count, uint32_t* out) {
    if (out == nullptr) {
        return RKDB_E_FAIL;
    }
    *out = 0;
    const auto connection = Find(window);
    if (connection == nullptr) {
        return RKDB_E_FAIL;
    }
    std::lock_guard<std::mutex> hold(connection->lock);
    Statement query(connection->db, sql);
    if (!query.Ok()) {
        return RKDB_E_FAIL;
    }
    for (int i = 0; i < count; ++i) {
        query.Bind(i + 1, args[i]);
    }
    if (!query.Step()) {
        return RKDB_E_NOMORE;
    }
    *out = static_cast<uint32_t>(query.Int(0));
    return RKDB_OK;
}

uint32_t First(HWND window, const char* sql, uint32_t* out) {
    const uint32_t status = ListStep(window, sql, nullptr, 0, out);
    return status == RKDB_E_NOMORE ? RKDB_OK : status; // an empty list gives id 0
}

struct TapelibRecord {
    RKDBTapelibInfo info{};
    std::string name;
};

struct TapeRecord {
    RKDBTapeInfo info{};
    std::string title, subtitle, text92, text172, password;
};

struct GenreRecord {
    RKDBGenreStrings strings{};
    std::string major, minor;
};

struct OpenedTape {
    RKDBOpenedTape handle{};
    std::vector<uint8_t> index;
    uint64_t position = 0;
};

std::mutex gOpenLock;
std::map<RKDBOpenedTape*, std::unique_ptr<OpenedTape>> gOpen;

uint32_t ReadTape(HWND window, RKDBId tape, RKDBTapeInfo** out) {
    if (out == nullptr) {
        return RKDB_E_FAIL;
    }
    *out = nullptr;
    const auto connection = Find(window);
    if (connection == nullptr) {
        return RKDB_E_FAIL;
    }
    std::lock_guard<std::mutex> hold(connection->lock);
    Statement query(
        connection->db,
        "SELECT id, title, subtitle, not_offered, tapelib, number20, date28, date36, date44, size, "
        "duration_ms, number88, text92, state, number116, kind, date162, text172, password "
        "FROM tape WHERE id = ?");
    query.Bind(1, tape);
    if (!query.Step()) {
        return query.Ok() ? RKDB_E_NOTFOUND : RKDB_E_FAIL;
    }
    auto record = std::make_unique<TapeRecord>();
    RKDBTapeInfo& info = record->info;
    info.id = static_cast<uint32_t>(query.Int(0));
    record->title = query.Text(1);
    record->subtitle = query.Text(2);
    info.notOffered = static_cast<uint32_t>(query.Int(3));
    info.tapelib = static_cast<uint32_t>(query.Int(4));
    info.number20 = static_cast<uint32_t>(query.Int(5));
    info.date28 = ParseDate(query.Text(6));
    info.date36 = ParseDate(query.Text(7));
    info.date44 = ParseDate(query.Text(8));
    info.size = static_cast<uint64_t>(query.Int(9));
    info.durationMs = static_cast<uint32_t>(query.Int(10));
    info.number88 = static_cast<uint16_t>(query.Int(11));
    record->text92 = query.Text(12);
    info.state = static_cast<uint32_t>(query.Int(13));
    info.number116 = static_cast<uint32_t>(query.Int(14));
    const std::string kind = query.Text(15);
    info.kind = kind.empty() ? '\0' : kind[0];
    info.date162 = ParseDate(query.Text(16));
    record->text172 = query.Text(17);
    record->password = query.Text(18);
    info.title = record->title.c_str();
    info.subtitle = record->subtitle.c_str();
    info.text92 = record->text92.c_str();
    info.text172 = record->text172.c_str();
    info.password = record->password.c_str();
    *out = &record.release()->info; // the record's first member: Free gets the whole record back
    return RKDB_OK;
}

uint32_t OpenTape(HWND window, RKDBOpenedTape** handle, RKDBId tape, const char* password,
                  bool checkPassword) {
    if (handle == nullptr) {
        return RKDB_E_FAIL;
    }
    *handle = nullptr;
    const auto connection = Find(window);
    if (connection == nullptr) {
        return RKDB_E_FAIL;
    }
    auto opened = std::make_unique<OpenedTape>();
    {
        std::lock_guard<std::mutex> hold(connection->lock);
        Statement query(connection->db, "SELECT password, index_data, index_record FROM tape WHERE id = ?");
        query.Bind(1, tape);
        if (!query.Step()) {
            return RKDB_E_NOTFOUND;
        }
        const std::string stored = query.Text(0);
        if (!stored.empty() && (!checkPassword || password == nullptr || stored != password)) {
            return RKDB_E_ACCESS; // a protected tape opens only with its password
        }
        opened->index = query.Blob(1);
        opened->handle.tape = tape;
        opened->handle.indexRecord = static_cast<uint32_t>(query.Int(2));
    }
    RKDBOpenedTape* key = &opened->handle;
    std::lock_guard<std::mutex> hold(gOpenLock);
    gOpen.emplace(key, std::move(opened));
    *handle = key;
    return RKDB_OK;
}

OpenedTape* FindOpened(RKDBOpenedTape* handle) {
    const auto it = gOpen.find(handle);
    return it != gOpen.end() ? it->second.get() : nullptr;
}

} // namespace
} // namespace Velmora

using namespace Velmora;

extern "C" {

uint32_t RKDBDBInitialize(HWND window, uint32_t /*version*/) {
    if (!IsWindow(window)) {
        return RKDB_E_FAIL;
    }
    auto connection = std::make_shared<Connection>();
    connection->file = DatabaseFile();
    connection->db = OpenFile(connection->file);
    if (connection->db == nullptr) {
        return RKDB_E_FAIL;
    }
    int64_t last = 0;
    {
        Statement query(connection->db, "SELECT COALESCE(MAX(seq), 0) FROM event");
        if (query.Step()) {
            last = query.Int(0);
        }
    }
    Connection* raw = connection.get();
    connection->watcher = std::thread([raw, last] { raw->Watch(last); });
    std::lock_guard<std::mutex> hold(gConnectionsLock);
    gConnections[Key(window)] = std::move(connection);
    return RKDB_OK;
}

uint32_t RKDBDBClose(HWND window) {
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard<std::mutex> hold(gConnectionsLock);
        const auto it = gConnections.find(Key(window));
        if (it == gConnections.end()) {
            return RKDB_E_FAIL;
        }
        connection = std::move(it->second);
        gConnections.erase(it);
    }
    return RKDB_OK; // the last holder closes the file and ends the watcher
}

uint32_t RKDBFirstServer(HWND window, uint32_t* server) {
    return First(window, "SELECT id FROM server ORDER BY id", server);
}

uint32_t RKDBNextServer(HWND window, uint32_t* next, uint32_t current) {
    const int64_t args[] = {current};
    return ListStep(window, "SELECT id FROM server WHERE id > ? ORDER BY id", args, 1, next);
}

uint32_t RKDBGetServerInfo(HWND, uint32_t, void**) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBFreeServer(HWND, void*) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBBrowseServer(HWND, uint32_t) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBConnectServer(HWND, uint32_t) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBDisconnectServer(HWND, uint32_t) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBFirstFolder(HWND, RKDBId*) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBNextFolder(HWND, RKDBId*, RKDBId) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBGetFolderInfo(HWND, RKDBId, void**) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBFreeFolder(HWND, void*) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBFirstCabinet(HWND, RKDBId*) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBNextCabinet(HWND, RKDBId*, RKDBId) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBGetCabinetName(HWND, RKDBId, char**) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBFreeCabinetName(HWND, char*) {
    return RKDB_E_NOTSUPPORTED;
}

uint32_t RKDBFirstTapelib(HWND window, RKDBId* tapelib) {
    return First(window, "SELECT id FROM tapelib ORDER BY id", tapelib);
}

uint32_t RKDBNextTapelib(HWND window, RKDBId* next, RKDBId current) {
    const int64_t args[] = {current};
    return ListStep(window, "SELECT id FROM tapelib WHERE id > ? ORDER BY id", args, 1, next);
}

uint32_t RKDBGetTapelibInfo(HWND window, RKDBId tapelib, RKDBTapelibInfo** info) {
    if (info == nullptr) {
        return RKDB_E_FAIL;
    }
    *info = nullptr;
    const auto connection = Find(window);
    if (connection == nullptr) {
        return RKDB_E_FAIL;
    }
    std::lock_guard<std::mutex> hold(connection->lock);
    Statement query(connection->db, "SELECT id, name, created, modified, number FROM tapelib WHERE id = ?");
    query.Bind(1, tapelib);
    if (!query.Step()) {
        return query.Ok() ? RKDB_E_NOTFOUND : RKDB_E_FAIL;
    }
    auto record = std::make_unique<TapelibRecord>();
    record->info.id = static_cast<uint32_t>(query.Int(0));
    record->name = query.Text(1);
    record->info.name = record->name.c_str();
    record->info.created = ParseDate(query.Text(2));
    record->info.modified = ParseDate(query.Text(3));
    record->info.number = static_cast<uint32_t>(query.Int(4));
    *info = &record.release()->info;
    return RKDB_OK;
}

uint32_t RKDBFreeTapelib(HWND, RKDBTapelibInfo* info) {
    if (info == nullptr) {
        return RKDB_E_FAIL;
    }
    delete reinterpret_cast<TapelibRecord*>(info);
    return RKDB_OK;
}

uint32_t RKDBFirstExtTapelib(HWND window, RKDBId* tapelib) {
    return First(window, "SELECT DISTINCT tapelib FROM ext_tape ORDER BY tapelib", tapelib);
}

uint32_t RKDBNextExtTapelib(HWND window, RKDBId* next, RKDBId current) {
    const int64_t args[] = {current};
    return ListStep(window, "SELECT DISTINCT tapelib FROM ext_tape WHERE tapelib > ? ORDER BY tapelib", args,
                    1, next);
}

namespace {
std::atomic<Velmora::RKDBTapeEnumerationHook*> g_tapeEnumerationHook{nullptr};
} // namespace

void RKDBSetTapeEnumerationHook(Velmora::RKDBTapeEnumerationHook* hook) {
    g_tapeEnumerationHook.store(hook);
}

// What the installed hook does before a tape enumeration call of a library (nothing without one).
static void BeforeTapeEnumeration(RKDBId tapelib) {
    if (Velmora::RKDBTapeEnumerationHook* hook = g_tapeEnumerationHook.load()) {
        hook->BeforeTapeEnumeration(tapelib);
    }
}

uint32_t RKDBFirstTape(HWND window, RKDBId* tape, RKDBId tapelib) {
    BeforeTapeEnumeration(tapelib);
    const int64_t args[] = {tapelib};
    const uint32_t status =
        ListStep(window, "SELECT id FROM tape WHERE tapelib = ? ORDER BY id", args, 1, tape);
    return status == RKDB_E_NOMORE ? RKDB_OK : status;
}

uint32_t RKDBNextTape(HWND window, RKDBId* next, RKDBId current, RKDBId tapelib) {
    BeforeTapeEnumeration(tapelib);
    const int64_t args[] = {tapelib, current};
    return ListStep(window, "SELECT id FROM tape WHERE tapelib = ? AND id > ? ORDER BY id", args, 2, next);
}

uint32_t RKDBGetTapeInfo(HWND window, RKDBId tape, RKDBTapeInfo** info) {
    return ReadTape(window, tape, info);
}

uint32_t RKDBGetTapeInfoLight(HWND window, RKDBId tape, RKDBTapeInfo** info) {
    return ReadTape(window, tape, info);
}

uint32_t RKDBFreeTape(HWND, RKDBTapeInfo* info) {
    delete reinterpret_cast<TapeRecord*>(info); // null is allowed
    return RKDB_OK;
}

uint32_t RKDBGetMovieFilePath(HWND window, RKDBId tape, char** path) {
    if (path == nullptr) {
        return RKDB_E_FAIL;
    }
    *path = nullptr;
    const auto connection = Find(window);
    if (connection == nullptr) {
        return RKDB_E_FAIL;
    }
    std::lock_guard<std::mutex> hold(connection->lock);
    Statement query(connection->db, "SELECT movie FROM tape WHERE id = ?");
    query.Bind(1, tape);
    if (!query.Step()) {
        return RKDB_E_NOTFOUND;
    }
    const std::string movie = query.Text(0);
    if (movie.empty()) {
        return RKDB_E_NOTFOUND;
    }
    *path = new char[movie.size() + 1];
    std::memcpy(*path, movie.c_str(), movie.size() + 1);
    return RKDB_OK;
}

uint32_t RKDBFreeMovieFilePath(HWND, char* path) {
    if (path == nullptr) {
        return RKDB_E_FAIL;
    }
    delete[] path;
    return RKDB_OK;
}

uint32_t RKDBSetTapePassword(HWND, RKDBId, const char*) {
    return RKDB_E_NOTSUPPORTED;
}

uint32_t RKDBOpenAccessRestrictedTape(HWND window, RKDBOpenedTape** handle, RKDBId tape, uint32_t,
                                      const char* password) {
    return OpenTape(window, handle, tape, password, true);
}

uint32_t RKDBOpenAccessRestrictedTapeWithNotice(HWND, RKDBOpenedTape**, RKDBId, uint32_t, const char*) {
    return RKDB_E_NOTSUPPORTED;
}

uint32_t RKDBFirstExtTape(HWND window, RKDBId* tape, RKDBId tapelib) {
    const int64_t args[] = {tapelib};
    const uint32_t status =
        ListStep(window, "SELECT tape FROM ext_tape WHERE tapelib = ? ORDER BY tape", args, 1, tape);
    return status == RKDB_E_NOMORE ? RKDB_OK : status;
}

uint32_t RKDBNextExtTape(HWND window, RKDBId* next, RKDBId current, RKDBId tapelib) {
    const int64_t args[] = {tapelib, current};
    return ListStep(window, "SELECT tape FROM ext_tape WHERE tapelib = ? AND tape > ? ORDER BY tape", args, 2,
                    next);
}

uint32_t RKDBFirstReserve(HWND window, RKDBId* reserve, uint32_t* count) {
    if (count != nullptr) {
        *count = 0;
    }
    return First(window, "SELECT id FROM reserve ORDER BY id", reserve);
}

uint32_t RKDBNextReserve(HWND window, RKDBId* next, RKDBId current) {
    const int64_t args[] = {current};
    return ListStep(window, "SELECT id FROM reserve WHERE id > ? ORDER BY id", args, 1, next);
}

uint32_t RKDBGetReserveInfo(HWND window, RKDBId reserve, RKDBReserveInfo** info) {
    if (info == nullptr) {
        return RKDB_E_FAIL;
    }
    *info = nullptr;
    const auto connection = Find(window);
    if (connection == nullptr) {
        return RKDB_E_FAIL;
    }
    std::lock_guard<std::mutex> hold(connection->lock);
    Statement query(connection->db, "SELECT id, tape FROM reserve WHERE id = ?");
    query.Bind(1, reserve);
    if (!query.Step()) {
        return RKDB_E_NOTFOUND;
    }
    *info = new RKDBReserveInfo{static_cast<uint32_t>(query.Int(0)), static_cast<uint32_t>(query.Int(1))};
    return RKDB_OK;
}

uint32_t RKDBFreeReserve(HWND, RKDBReserveInfo* info) {
    delete info;
    return RKDB_OK;
}

uint32_t RKDBDumpReserveDB(HWND) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBGetReserveChannelID(HWND, RKDBId, uint32_t*) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBSetTapeGenreCode(HWND, RKDBId, uint32_t, uint32_t) {
    return RKDB_E_NOTSUPPORTED;
}

uint32_t RKDBGetTapeGenreCode(HWND window, RKDBId tape, uint32_t* first, uint32_t* second) {
    if (first == nullptr || second == nullptr) {
        return RKDB_E_FAIL;
    }
    const auto connection = Find(window);
    if (connection == nullptr) {
        return RKDB_E_FAIL;
    }
    std::lock_guard<std::mutex> hold(connection->lock);
    Statement query(connection->db, "SELECT code1, code2 FROM genre WHERE tape = ?");
    query.Bind(1, tape);
    if (!query.Step()) {
        return RKDB_E_NOTFOUND;
    }
    *first = static_cast<uint32_t>(query.Int(0));
    *second = static_cast<uint32_t>(query.Int(1));
    return RKDB_OK;
}

uint32_t RKDBGenreCodeToString(HWND, uint32_t, char**) {
    return RKDB_E_NOTSUPPORTED;
}
uint32_t RKDBFreeGenreString(HWND, char*) {
    return RKDB_E_NOTSUPPORTED;
}

uint32_t RKDBGenreCodeToString2(HWND window, uint32_t first, uint32_t second, RKDBGenreStrings** strings) {
    if (strings == nullptr) {
        return RKDB_E_FAIL;
    }
    *strings = nullptr;
    const auto connection = Find(window);
    if (connection == nullptr) {
        return RKDB_E_FAIL;
    }
    std::lock_guard<std::mutex> hold(connection->lock);
    Statement query(connection->db, "SELECT major, minor FROM genre WHERE code1 = ? AND code2 = ? LIMIT 1");
    query.Bind(1, first).Bind(2, second);
    if (!query.Step()) {
        return RKDB_E_NOTFOUND;
    }
    auto record = std::make_unique<GenreRecord>();
    record->major = query.Text(0);
    record->minor = query.Text(1);
    record->strings.major = record->major.c_str();
    record->strings.minor = record->minor.c_str();
    *strings = &record.release()->strings;
    return RKDB_OK;
}

uint32_t RKDBFreeGenreString2(HWND, RKDBGenreStrings* strings) {
    delete reinterpret_cast<GenreRecord*>(strings);
    return RKDB_OK;
}

uint32_t RKDBOpenTape(HWND window, RKDBOpenedTape** handle, RKDBId tape, uint32_t) {
    return OpenTape(window, handle, tape, nullptr, false);
}

uint32_t RKDBCloseTape(HWND, RKDBOpenedTape* handle) {
    std::lock_guard<std::mutex> hold(gOpenLock);
    return gOpen.erase(handle) == 1 ? RKDB_OK : RKDB_E_FAIL;
}

uint32_t RKDBReadIndexInfoData(HWND, void* buffer, uint32_t countLow, uint32_t countHigh, uint64_t* read,
                               RKDBOpenedTape* handle) {
    std::lock_guard<std::mutex> hold(gOpenLock);
    OpenedTape* opened = FindOpened(handle);
    if (opened == nullptr || buffer == nullptr) {
        return RKDB_E_FAIL;
    }
    const uint64_t wanted = (static_cast<uint64_t>(countHigh) << 32) | countLow;
    const uint64_t left =
        opened->position < opened->index.size() ? opened->index.size() - opened->position : 0;
    if (left < wanted) {
        return RKDB_E_NOMORE; // a short read fails: the caller's buffer holds whole records only
    }
    std::memcpy(buffer, opened->index.data() + opened->position, static_cast<size_t>(wanted));
    opened->position += wanted;
    if (read != nullptr) {
        *read = wanted;
    }
    return RKDB_OK;
}

uint32_t RKDBSeekTapeIndexInfo(HWND, uint32_t offsetLow, uint32_t offsetHigh, uint32_t origin,
                               RKDBOpenedTape* handle) {
    std::lock_guard<std::mutex> hold(gOpenLock);
    OpenedTape* opened = FindOpened(handle);
    if (opened == nullptr || origin > 2) {
        return RKDB_E_FAIL;
    }
    const uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
    const uint64_t base = origin == 0 ? 0 : origin == 1 ? opened->position : opened->index.size();
    if (offset > opened->index.size() || base + offset > opened->index.size()) {
        return RKDB_E_FAIL;
    }
    opened->position = base + offset;
    return RKDB_OK;
}

uint32_t RKDBEvalBroadcastMessage(uintptr_t, intptr_t) {
    return RKDB_E_NOTSUPPORTED;
}

uint32_t RKDBEvalBroadcastMessage2(uintptr_t wParam, intptr_t lParam, RKDBBroadcastEvent* event) {
    if (wParam != kBroadcastTag || event == nullptr) {
        return RKDB_E_FAIL;
    }
    const auto connection = AnyConnection();
    if (connection == nullptr) {
        return RKDB_E_FAIL;
    }
    std::lock_guard<std::mutex> hold(connection->lock);
    Statement query(connection->db, "SELECT seq, type, item FROM event WHERE seq = ?");
    query.Bind(1, lParam);
    if (!query.Step()) {
        return RKDB_E_NOTFOUND;
    }
    event->sequence = static_cast<uint32_t>(query.Int(0));
    event->type = static_cast<uint32_t>(query.Int(1));
    event->item = static_cast<uint32_t>(query.Int(2));
    return RKDB_OK;
}

} // extern "C"
