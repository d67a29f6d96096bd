// Test doubles of a media item and its version records, the one pair every package's tests use.
#pragma once

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetItemInterface/ILAssetItemInfo.h"

#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace Velmora::Testing {

// A version record with an id, a file, a copy of a format and a span; the flags are kept as set.
class FakeAssetItemInfo : public ILAssetItemInfo {
public:
    FakeAssetItemInfo(unsigned long id, const LFile& file, const LMediaFormat& format,
                      const LVideoTimeSpan& span, bool source = false)
        : m_id(id), m_file(file), m_format(format.Clone()), m_span(span), m_source(source) {}

    unsigned long GetID() const override { return m_id; }
    const LMediaFormat* GetFormat() const override { return m_format.get(); }
    const LFile& GetFile() const override { return m_file; }
    bool IsTemporary() const override { return m_temporary; }
    bool IsConverted() const override { return m_converted; }
    unsigned long GetUserValue() const override { return 0; }
    void SetFile(const LFile& file) override { m_file = file; }
    void SetTemporary(bool temporary) override { m_temporary = temporary; }
    void SetConverted(bool converted) override { m_converted = converted; }
    void SetUserValue(unsigned long) override {}
    void SetReserved(unsigned long) override {}
    void SetSpan(const LVideoTimeSpan& span) override { m_span = span; }
    const LVideoTimeSpan& GetSpan() const override { return m_span; }
    bool IsSource() const override { return m_source; }
    void SetSource(bool source) override { m_source = source; }
    ILAssetItemInfo* CloneWithID(unsigned long id) const override {
        return new FakeAssetItemInfo(id, m_file, *m_format, m_span, m_source);
    }

private:
    unsigned long m_id;
    LFile m_file;
    std::unique_ptr<LMediaFormat> m_format;
    LVideoTimeSpan m_span;
    bool m_source;
    bool m_temporary = false;
    bool m_converted = false;
};

// The source record of a registered file: id 1, always the source, never temporary or converted
// (those setters are ignored), and it cannot be cloned (CloneWithID answers null). File and span are
// kept as set.
class FixedSourceInfo : public FakeAssetItemInfo {
public:
    explicit FixedSourceInfo(const LMediaFormat& format, const LFile& file = LFile())
        : FakeAssetItemInfo(1, file, format, LVideoTimeSpan(), true) {}

    void SetTemporary(bool) override {}
    void SetConverted(bool) override {}
    void SetSource(bool) override {}
    ILAssetItemInfo* CloneWithID(unsigned long) const override { return nullptr; }
};

// What an item records about the frame requests made of it (shared by an item and its clones).
struct FrameRequests {
    std::mutex mutex;
    std::vector<QelObserver*> asyncObservers;
    std::atomic<int> asyncCount{0};
    std::atomic<int> syncCount{0};
    // Made for each synchronous extraction; null for none.
    std::function<TImage*()> syncImage;
};

// A media item with an id, a path, a span and an optional source record; the records it is given are
// kept in a list. It converts nothing; frame requests are recorded (see Requests). The base is
// virtual so that doubles of the item kinds can add ILAssetItemVideo and the like. Clone answers
// null; a copy (for the kinds' Clone) gets the next automatic id and shares the path, the source
// record and the request log.
class FakeAssetItem : public virtual ILAssetItem {
public:
    // An item whose source record (id 0, span 0/0) has `sourceFormat`; its own span is 0/0.
    FakeAssetItem(unsigned long id, const char16_t* path, const LMediaFormat& sourceFormat)
        : m_id(id), m_path(path), m_span(0, 0),
          m_source(std::make_shared<FakeAssetItemInfo>(0, LFile(), sourceFormat, LVideoTimeSpan(0, 0))),
          m_requests(std::make_shared<FrameRequests>()) {}
    // An item with the next automatic id (from 100), the span `inMs`..`outMs` and no source record.
    FakeAssetItem(const char16_t* path, long long inMs, long long outMs)
        : m_id(NextId()), m_path(path), m_span(inMs, outMs), m_requests(std::make_shared<FrameRequests>()) {}

    std::shared_ptr<ILAssetItem> Clone() override { return nullptr; }
    unsigned long GetID() const override { return m_id; }
    TImage* ExtractImage(const LMediaFormat&, const LVideoTime&) override {
        ++m_requests->syncCount;
        return m_requests->syncImage ? m_requests->syncImage() : nullptr;
    }
    TImage* RequestImage(const LMediaFormat&, const LVideoTime&, QelObserver* observer) override {
        std::lock_guard lock(m_requests->mutex);
        m_requests->asyncObservers.push_back(observer);
        ++m_requests->asyncCount;
        return nullptr;
    }
    std::shared_ptr<ILAssetItemInfo> ConvertTo(const LMediaFormat&) override { return nullptr; }
    void RequestConversion(const LMediaFormat&, QelObserver*) override {}
    bool GetThumbnailTime(long, LVideoTime&, long long&) override { return false; }
    const LString& GetPathName() override { return m_path; }
    void SetFile(const LFile&) override {}
    const LFile& GetFile() override { return m_file; }
    void AdoptInfo(const LMediaFormat&) override {}
    // A new record with the next information id (from 101); not added.
    std::shared_ptr<ILAssetItemInfo> CreateInfo(const LFile& file, const LMediaFormat& format,
                                                const LVideoTimeSpan& span) override {
        std::lock_guard lock(m_mutex);
        return std::make_shared<FakeAssetItemInfo>(++m_lastInfoId, file, format, span);
    }
    std::shared_ptr<ILAssetItemInfo> GetSourceInfo() override { return m_source; }
    std::shared_ptr<ILAssetItemInfo> FindInfo(const LMediaFormat&) override { return nullptr; }
    std::shared_ptr<ILAssetItemInfo> FindInfoByID(unsigned long id) override {
        std::lock_guard lock(m_mutex);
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
    void SetSpan(const LVideoTimeSpan& span) override { m_span = span; }
    void RecomputeTimes() override {}
    void SetFormat(const LMediaFormat&) override {}

    // The source record becomes one (id 1, marked as source) with `format`.
    void SetSource(std::unique_ptr<LMediaFormat> format) {
        m_source = std::make_shared<FakeAssetItemInfo>(1, LFile(), *format, LVideoTimeSpan(), true);
    }
    FrameRequests& Requests() { return *m_requests; }
    void SetId(unsigned long id) { m_id = id; }

protected:
    FakeAssetItem(const FakeAssetItem& other)
        : ILAssetItem(other), m_id(NextId()), m_path(other.m_path), m_file(other.m_file),
          m_span(other.m_span), m_source(other.m_source), m_requests(other.m_requests) {}

private:
    static unsigned long NextId() {
        static std::atomic<unsigned long> next{100};
        return next++;
    }

    std::mutex m_mutex;
    unsigned long m_id;
    LString m_path;
    LFile m_file;
    LVideoTimeSpan m_span;
    std::shared_ptr<ILAssetItemInfo> m_source;
    std::shared_ptr<FrameRequests> m_requests;
    std::vector<std::shared_ptr<ILAssetItemInfo>> m_infos;
    unsigned long m_lastInfoId = 100;
};

} // namespace Velmora::Testing
