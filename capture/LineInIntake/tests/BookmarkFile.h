// A bookmark side file as the marker filter leaves it, for the chapter tests.
#pragma once

#include "objectfile/ObjectFile.h"
#include "objectfile/PropertyList.h"
#include "os/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <utility>
#include <vector>

namespace Velmora {

// A bookmark side file of `lengthMs` with a kind-8 record for each (start, end) and a picture record.
inline void WriteBookmarks(const std::filesystem::path& path, int64_t lengthMs,
                    const std::vector<std::pair<int64_t, int64_t>>& spans) {
    CObjectFile file;
    ASSERT_EQ(file.Open(Os::Utf8ToUtf16(path.string()).c_str(), CObjectFile::MODE_WRITE), S_OK);
    CFileHeaderObject().Write(file);
    CPropertyList list;
    VARIANT length;
    VariantInit(&length);
    length.vt = VT_I8;
    length.llVal = lengthMs;
    // The status values are written in place once the list is there.
    list.Write(file);
    const uint64_t listEnd = file.Tell();
    const CPropertyList::Entry* entry = list.Update(kPropertyDuration, length);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(file.Seek(static_cast<int64_t>(entry->position)), S_OK);
    CPropertyList::WriteValue(file, *entry);
    ASSERT_EQ(file.Seek(static_cast<int64_t>(listEnd)), S_OK);
    CTypeDirectory().Write(file);
    CRecordDataObject data(0);
    data.WriteHead(file);
    std::vector<CMarkerRecord> records(1);
    records[0].m_kind = 9;
    records[0].m_payload.assign(14400, 7);
    for (const auto& [start, end] : spans) {
        CMarkerRecord segment;
        segment.m_kind = 8;
        segment.m_time = start * 10000;
        for (int i = 0; i < 8; ++i) {
            segment.m_payload.push_back(static_cast<uint8_t>(static_cast<uint64_t>(end * 10000) >> (8 * i)));
        }
        records.push_back(segment);
    }
    for (const CMarkerRecord& record : records) {
        data.Account(record);
        record.Write(file);
    }
    data.Patch(file);
    ASSERT_FALSE(file.WriteFailed());
}

} // namespace Velmora
