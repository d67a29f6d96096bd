// The recorder database of a test: an SQLite file with the recorder's tables, and the machine hive
// (in the test's folder, through VELMORA_REGISTRY_DIR) that names it and the database library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace Velmora::Testing {

struct TapeRow {
    uint32_t id = 0;
    uint32_t tapelib = 0;
    std::string title;
    std::string subtitle;
    int notOffered = 0;
    uint32_t number20 = 0;
    std::string date28, date36, date44; // "YYYY-MM-DD hh:mm:ss" or empty
    int64_t size = 0;
    uint32_t durationMs = 0;
    uint32_t number88 = 0;
    std::string text92;
    uint32_t state = 0;
    uint32_t number116 = 0;
    std::string kind;
    std::string date162;
    std::string text172;
    std::string password;
    std::string movie;
    std::vector<uint8_t> index; // the "SSix" stream
    uint32_t indexRecord = 0;
};

class RecorderDb {
public:
    // Creates the file with every table (empty).
    explicit RecorderDb(std::string file);
    ~RecorderDb();
    RecorderDb(const RecorderDb&) = delete;
    RecorderDb& operator=(const RecorderDb&) = delete;

    const std::string& File() const { return file_; }
    void Exec(const std::string& sql);
    void AddTapelib(uint32_t id, const std::string& name, const std::string& created = "",
                    const std::string& modified = "", uint32_t number = 0);
    void AddTape(const TapeRow& row);
    void AddGenre(uint32_t tape, uint32_t code1, uint32_t code2, const std::string& major,
                  const std::string& minor);
    void AddServer(uint32_t id, const std::string& name);
    void AddEvent(uint32_t seq, uint32_t type, uint32_t item);

private:
    std::string file_;
    sqlite3* db_ = nullptr;
};

// An index stream: the 328-byte header ("SSix", the movie name at 68) and `records` records of
// 7220 bytes; record n's picture (from its byte 20) is filled with the byte `n == 0 ? first : fill`.
std::vector<uint8_t> MakeIndexStream(int records, uint8_t first, uint8_t fill, const std::string& movie = "");

// Points the machine hive at `folder`/registry and writes the recorder's key: a version sub-key,
// "DatabaseFile" and (when given) "HBADBAPIPATH". Restores the old VELMORA_REGISTRY_DIR when destroyed.
class RecorderHive {
public:
    explicit RecorderHive(const std::string& folder);
    ~RecorderHive();
    void Install(const std::u16string& version, const std::string& databaseFile, const std::string& apiPath);

private:
    bool hadOld_ = false;
    std::string old_;
};

} // namespace Velmora::Testing
