// The bookmark side file of a recording, written with the object file's classes.
#include "BookmarkFixture/BookmarkFile.h"

#include "objectfile/ObjectFile.h"
#include "objectfile/PropertyList.h"
#include "os/Path.h"

namespace BookmarkFixture {

using namespace Velmora;

namespace {

// Lays the file out front to back: header, property list, type directory, record data head,
// records. Two parts are filled in late: the length goes over its place in the list once the list
// is written, and the head is patched after the last record. A failed open or seek, or a missing
// length entry, returns false at once and can leave a partly written file at the path.
bool WriteFile(const std::string& path, int64_t lengthMs, const std::vector<std::pair<int64_t, int64_t>>& spans,
               const std::vector<std::pair<int64_t, uint32_t>>* audioModes) {
    CObjectFile file;
    if (file.Open(Os::FromNativePath(path).c_str(), CObjectFile::MODE_WRITE) != S_OK) {
        return false;
    }
    CFileHeaderObject().Write(file);
    CPropertyList list;
    // The status values go in place once the list is there.
    list.Write(file);
    // Writing the length moves the file position back into the list. The end is kept so that the
    // second seek can return to it; without that the type directory would overwrite what follows
    // the length.
    const uint64_t listEnd = file.Tell();
    VARIANT length;
    VariantInit(&length);
    length.vt = VT_I8;
    length.llVal = lengthMs;
    const CPropertyList::Entry* entry = list.Update(kPropertyDuration, length);
    if (entry == nullptr || FAILED(file.Seek(static_cast<int64_t>(entry->position)))) {
        return false;
    }
    CPropertyList::WriteValue(file, *entry);
    if (FAILED(file.Seek(static_cast<int64_t>(listEnd)))) {
        return false;
    }
    CTypeDirectory definitions;
    if (audioModes != nullptr) {
        // Slot 2: the pictures (kind 9), 8: the segments, 6: the audio modes (kind 3).
        definitions.AddEntry(2, 80, 60, 0);
        definitions.AddEntry(8, 0, 0, 0);
        definitions.AddEntry(6, 0, 0, 0);
    }
    definitions.Write(file);
    CRecordDataObject data(0);
    data.WriteHead(file);
    // The picture comes first with no time set, then the segments, then the audio modes. Each
    // group keeps the caller's order, and nothing sorts the records by time across the groups.
    std::vector<CMarkerRecord> records(1);
    records[0].m_kind = 9;
    records[0].m_payload.assign(14400, 7);
    for (const auto& [start, end] : spans) {
        CMarkerRecord segment;
        segment.m_kind = 8;
        // Milliseconds become units of 100 ns, and the end goes into the payload as eight bytes,
        // lowest first. A segment from 1500 to 2000 ms gets the time 15,000,000 and the end
        // 20,000,000, stored as 00 2D 31 01 00 00 00 00.
        segment.m_time = start * 10000;
        for (int i = 0; i < 8; ++i) {
            segment.m_payload.push_back(static_cast<uint8_t>(static_cast<uint64_t>(end * 10000) >> (8 * i)));
        }
        records.push_back(segment);
    }
    if (audioModes != nullptr) {
        for (const auto& [start, mode] : *audioModes) {
            CMarkerRecord record;
            record.m_kind = 3;
            record.m_time = start * 10000;
            for (int i = 0; i < 4; ++i) {
                record.m_payload.push_back(static_cast<uint8_t>(mode >> (8 * i)));
            }
            records.push_back(record);
        }
    }
    for (const CMarkerRecord& record : records) {
        // The head was written before the records, so each one is accounted here for the Patch
        // after the loop.
        data.Account(record);
        record.Write(file);
    }
    data.Patch(file);
    // The single writes above are not checked one by one; their failures show up here.
    return !file.WriteFailed();
}

} // namespace

bool WriteBookmarkFile(const std::string& path, int64_t lengthMs,
                       const std::vector<std::pair<int64_t, int64_t>>& spans) {
    return WriteFile(path, lengthMs, spans, nullptr);
}

bool WriteBookmarkFile(const std::string& path, int64_t lengthMs,
                       const std::vector<std::pair<int64_t, int64_t>>& spans,
                       const std::vector<std::pair<int64_t, uint32_t>>& audioModes) {
    // Passing a pointer keeps an empty list apart from no list: with an empty `audioModes` the
    // three stream definitions are still written.
    return WriteFile(path, lengthMs, spans, &audioModes);
}

namespace {

// The id decides the type, not the size of the value: for an id other than the length and the file
// size just the low 32 bits of `value` are kept.
VARIANT Number(uint32_t id, int64_t value) {
    VARIANT v;
    VariantInit(&v);
    if (id != kPropertyDuration && id != kPropertyFileSize) {
        v.vt = VT_I4;
        v.lVal = static_cast<int32_t>(value);
    } else {
        v.vt = VT_I8;
        v.llVal = value;
    }
    return v;
}

// The status values (VT_I8 for 400 and 401, else VT_I4) written over those in the file, in place.
bool WriteInPlace(const std::string& path, const std::vector<std::pair<uint32_t, int64_t>>& values) {
    // Where the values lie, then a file that writes over them.
    CPropertyList list;
    if (!ReadFileProperties(Os::FromNativePath(path).c_str(), list)) {
        return false;
    }
    CObjectFile file;
    if (file.Open(Os::FromNativePath(path).c_str(), CObjectFile::MODE_UPDATE) != S_OK) {
        return false;
    }
    // The values go out one at a time in the given order. If a later id has no place in the file,
    // the result is false but the earlier values are already changed.
    for (const auto& [id, value] : values) {
        const CPropertyList::Entry* entry = list.Update(id, Number(id, value));
        if (entry == nullptr || !entry->HasPosition() || FAILED(file.Seek(static_cast<int64_t>(entry->position)))) {
            return false;
        }
        CPropertyList::WriteValue(file, *entry);
    }
    return !file.WriteFailed();
}

void WriteRecord(CObjectFile& file, uint16_t kind, std::vector<uint8_t> payload) {
    CMarkerRecord record;
    record.m_kind = kind;
    record.m_payload = std::move(payload);
    record.Write(file);
}

} // namespace

bool UpdateBookmarkStatus(const std::string& path, int32_t status, int64_t lengthMs) {
    return WriteInPlace(path, {{kPropertyStatus, status}, {kPropertyDuration, lengthMs}});
}

bool WriteCapsuleBookmarkFile(const std::string& path, int32_t status, int64_t lengthMs, int64_t bytes) {
    {
        // The inner block ends this file object before WriteInPlace opens the same path again,
        // first to read the list and then to update it.
        CObjectFile file;
        if (file.Open(Os::FromNativePath(path).c_str(), CObjectFile::MODE_WRITE) != S_OK) {
            return false;
        }
        CFileHeaderObject().Write(file);
        CPropertyList list;
        // The status, length and byte count are not added here. A new CPropertyList must bring
        // their entries itself, since WriteInPlace fails on an id without a position in the file.
        for (const auto& [id, value] : {std::pair<uint32_t, int32_t>{107, 4}, {123, 352}, {124, 240}}) {
            if (list.Add(id, Number(id, value)) != S_OK) {
                return false;
            }
        }
        list.Write(file);
        // Slot 5: the pictures (kind 11), 6: the audio modes (kind 3).
        CTypeDirectory definitions;
        definitions.AddEntry(5, 80, 60, 0);
        definitions.AddEntry(6, 0, 0, 0);
        definitions.Write(file);
        // No Account or Patch follows, unlike in WriteFile, so the head stays as it is written
        // here.
        CRecordDataObject(1).WriteHead(file);
        WriteRecord(file, 11, std::vector<uint8_t>(14400, 0x40));
        WriteRecord(file, 3, {2, 0, 0, 0});
        const bool failed = file.WriteFailed();
        file.Close();
        if (failed) {
            return false;
        }
    }
    return WriteInPlace(path, {{kPropertyStatus, status}, {kPropertyDuration, lengthMs}, {kPropertyFileSize, bytes}});
}

bool UpdateCapsuleValue(const std::string& path, uint32_t id, int64_t value) {
    return WriteInPlace(path, {{id, value}});
}

} // namespace BookmarkFixture
