// Test doubles of the conversion manager, the media probe and a foreign media item, and the
// helpers the AssetItem tests share.
#pragma once

#include "AssetItemInterface/ILAssetItem.h"
#include "AssetProbe/ILAssetProbe.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "FormatShifter/ILFormatShifterManager.h"
#include "FormatShifter/IMediaConvertInfo.h"
#include "Utility/LVideoFormat.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace AssetItemTest {

// Records what the items ask of it; Convert answers with `nextResult` wrapped in a handle.
class FakeFormatShifterManager final : public Velmora::ILFormatShifterManager {
public:
    void Release() override { ++releaseCalls; }
    std::shared_ptr<Velmora::IMediaConvertInfo> Convert(bool synchronous,
                                                        const std::shared_ptr<Velmora::ILAssetItem>& item,
                                                        const Velmora::LMediaFormat& target,
                                                        QelObserver* observer) override;
    void Start() override {}
    void Stop() override {}
    void CancelAll() override { ++cancelAllCalls; }
    TImage* Extract(bool synchronous, const std::shared_ptr<Velmora::ILAssetItem>& item,
                    const Velmora::LMediaFormat& target, const Velmora::LVideoTime& position,
                    QelObserver* observer) override;
    Velmora::IFormatShifter* CreateShifter(const std::shared_ptr<Velmora::ILAssetItem>&,
                                           const Velmora::LMediaFormat&) override {
        return nullptr;
    }

    std::atomic<int> convertCalls{0};
    std::atomic<int> extractCalls{0};
    std::atomic<int> cancelAllCalls{0};
    std::atomic<int> releaseCalls{0};
    bool lastSynchronous = false;
    std::shared_ptr<Velmora::ILAssetItem> lastItem;
    QelObserver* lastObserver = nullptr;
    std::shared_ptr<Velmora::ILAssetItemInfo> nextResult;
};

// The one fake manager of the process and the number of times the catalogue asked for one.
FakeFormatShifterManager& FakeManager();
int ManagerFactoryCalls();

// The probe double answers every path with `ProbeDurationMs` of NTSC video; counts its analyses.
constexpr long long kProbeDurationMs = 5000;
int ProbeAnalyses();

// A media item of another implementation that carries the id it was made with.
class ForeignItem final : public Velmora::ILAssetItem {
public:
    explicit ForeignItem(unsigned long id) : m_id(id) {}
    std::shared_ptr<ILAssetItem> Clone() override { return nullptr; }
    unsigned long GetID() const override { return m_id; }
    TImage* ExtractImage(const Velmora::LMediaFormat&, const Velmora::LVideoTime&) override {
        return nullptr;
    }
    TImage* RequestImage(const Velmora::LMediaFormat&, const Velmora::LVideoTime&, QelObserver*) override {
        return nullptr;
    }
    std::shared_ptr<Velmora::ILAssetItemInfo> ConvertTo(const Velmora::LMediaFormat&) override {
        return nullptr;
    }
    void RequestConversion(const Velmora::LMediaFormat&, QelObserver*) override {}
    bool GetThumbnailTime(long, Velmora::LVideoTime&, long long&) override { return false; }
    const Velmora::LString& GetPathName() override { return m_file.GetPathName(); }
    void SetFile(const Velmora::LFile& file) override { m_file = file; }
    const Velmora::LFile& GetFile() override { return m_file; }
    void AdoptInfo(const Velmora::LMediaFormat&) override {}
    std::shared_ptr<Velmora::ILAssetItemInfo> CreateInfo(const Velmora::LFile&, const Velmora::LMediaFormat&,
                                                         const Velmora::LVideoTimeSpan&) override {
        return nullptr;
    }
    std::shared_ptr<Velmora::ILAssetItemInfo> GetSourceInfo() override { return nullptr; }
    std::shared_ptr<Velmora::ILAssetItemInfo> FindInfo(const Velmora::LMediaFormat&) override {
        return nullptr;
    }
    std::shared_ptr<Velmora::ILAssetItemInfo> FindInfoByID(unsigned long) override { return nullptr; }
    void AddInfo(std::shared_ptr<Velmora::ILAssetItemInfo>) override {}
    const Velmora::LVideoTimeSpan& GetSpan() override;
    void SetSpan(const Velmora::LVideoTimeSpan&) override {}
    void RecomputeTimes() override {}
    void SetFormat(const Velmora::LMediaFormat&) override {}

private:
    unsigned long m_id;
    Velmora::LFile m_file;
};

// A file below a new scratch folder with `bytes` as its content; the path as the suite spells it.
Velmora::LString WriteScratchFile(const std::string& folderHint, const std::string& name,
                                  const std::string& bytes);
Velmora::LString ToLString(const std::string& text);

// Runs `check` in a new process of this test binary (so the process-wide catalogue and settings
// start afresh) and expects it to return true; `check` reports its own failures on stderr.
void ExpectInFreshProcess(const std::function<bool()>& check);

} // namespace AssetItemTest
