// Test doubles of a media item and its records, holding just what the converters use.
#pragma once

#include "AssetItem/ILAssetItem.h"
#include "AssetItem/ILAssetItemInfo.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Velmora::Testing {

// In-memory doubles of a media item and its conversion records. CreateInfo makes a record with a
// fresh id but does not store it; a record enters the item's list through AddInfo, and
// FindInfoByID finds it from then on. One mutex guards both the id counter and the list, so
// several converter threads can use the same item. Calls outside that path answer null, zero or
// false, or do nothing.
class FakeAssetItemInfo : public ILAssetItemInfo {
public:
    // The format is cloned, so the record keeps its own object of the concrete type and the
    // caller's may go away.
    FakeAssetItemInfo(unsigned long id, const LFile& file, const LMediaFormat& format,
                      const LVideoTimeSpan& span)
        : m_id(id), m_file(file), m_format(format.Clone()), m_span(span) {}

    unsigned long GetID() const override { return m_id; }
    // The record stays the owner; the pointer is good as long as the record lives.
    const LMediaFormat* GetFormat() const override { return m_format.get(); }
    const LFile& GetFile() const override { return m_file; }
    bool IsTemporary() const override { return m_temporary; }
    bool IsConverted() const override { return m_converted; }
    unsigned long GetUserValue() const override { return 0; }
    void SetFile(const LFile& file) override { m_file = file; }
    void SetTemporary(bool temporary) override { m_temporary = temporary; }
    void SetConverted(bool converted) override { m_converted = converted; }
    // The value is dropped, so GetUserValue answers 0 whatever is set here.
    void SetUserValue(unsigned long) override {}
    void SetReserved(unsigned long) override {}
    void SetSpan(const LVideoTimeSpan& span) override { m_span = span; }
    const LVideoTimeSpan& GetSpan() const override { return m_span; }
    bool IsSource() const override { return false; }
    void SetSource(bool) override {}
    // The caller owns the new record. File, format and span are carried over, while the temporary
    // and converted flags start again at false.
    ILAssetItemInfo* CloneWithID(unsigned long id) const override {
        return new FakeAssetItemInfo(id, m_file, *m_format, m_span);
    }

private:
    unsigned long m_id;
    LFile m_file;
    std::unique_ptr<LMediaFormat> m_format;
    LVideoTimeSpan m_span;
    bool m_temporary = false;
    bool m_converted = false;
};

// An item with a fixed id, path and source format; records are kept in a list.
class FakeAssetItem : public ILAssetItem {
public:
    // The source record gets id 0 and an empty file. It is kept outside the list, so FindInfoByID
    // does not see it unless it is added.
    FakeAssetItem(unsigned long id, const char16_t* path, const LMediaFormat& sourceFormat)
        : m_id(id), m_path(path),
          m_sourceInfo(std::make_shared<FakeAssetItemInfo>(0, LFile(), sourceFormat, LVideoTimeSpan(0, 0))) {}

    std::shared_ptr<ILAssetItem> Clone() override { return nullptr; }
    unsigned long GetID() const override { return m_id; }
    TImage* ExtractImage(const LMediaFormat&, const LVideoTime&) override { return nullptr; }
    TImage* RequestImage(const LMediaFormat&, const LVideoTime&, QelObserver*) override { return nullptr; }
    std::shared_ptr<ILAssetItemInfo> ConvertTo(const LMediaFormat&) override { return nullptr; }
    void RequestConversion(const LMediaFormat&, QelObserver*) override {}
    bool GetThumbnailTime(long, LVideoTime&, long long&) override { return false; }
    const LString& GetPathName() override { return m_path; }
    // Ignored: GetFile keeps answering the default-constructed file.
    void SetFile(const LFile&) override {}
    const LFile& GetFile() override { return m_file; }
    void AdoptInfo(const LMediaFormat&) override {}
    std::shared_ptr<ILAssetItemInfo> CreateInfo(const LFile& file, const LMediaFormat& format,
                                                const LVideoTimeSpan& span) override {
        std::lock_guard lock(m_mutex);
        // The counter starts at 100 and is raised before use, so the first record gets 101 and the
        // next 102.
        return std::make_shared<FakeAssetItemInfo>(++m_lastInfoId, file, format, span);
    }
    std::shared_ptr<ILAssetItemInfo> GetSourceInfo() override { return m_sourceInfo; }
    // Null even when a record of that format was added, so a lookup by format finds no earlier
    // result.
    std::shared_ptr<ILAssetItemInfo> FindInfo(const LMediaFormat&) override { return nullptr; }
    std::shared_ptr<ILAssetItemInfo> FindInfoByID(unsigned long id) override {
        std::lock_guard lock(m_mutex);
        // The records are searched in the order they were added, so with equal ids the earliest
        // wins; an unknown id ends in null.
        for (const auto& info : m_infos) {
            if (info->GetID() == id) {
                return info;
            }
        }
        return nullptr;
    }
    void AddInfo(std::shared_ptr<ILAssetItemInfo> info) override {
        std::lock_guard lock(m_mutex);
        m_infos.push_back(std::move(info));
    }
    const LVideoTimeSpan& GetSpan() override { return m_span; }
    // Neither this nor GetSpan takes the lock, and GetSpan hands out a reference, so the span has
    // to be set before other threads use the item.
    void SetSpan(const LVideoTimeSpan& span) override { m_span = span; }
    void RecomputeTimes() override {}
    void SetFormat(const LMediaFormat&) override {}

private:
    std::mutex m_mutex;
    unsigned long m_id;
    LString m_path;
    LFile m_file;
    std::shared_ptr<ILAssetItemInfo> m_sourceInfo;
    std::vector<std::shared_ptr<ILAssetItemInfo>> m_infos;
    LVideoTimeSpan m_span{0, 0};
    unsigned long m_lastInfoId = 100;
};

} // namespace Velmora::Testing
