// AssetProbe: the two analysers in their fixed order, and the result of the last Analyze.
#include "AssetProbe/ILAssetProbe.h"

#include "FormatAnalyzer.h"

#include "CoreKit/Exceptions.h"

#include <memory>
#include <new>
#include <vector>

namespace Velmora {

// Asks each analyser in turn about a path and keeps the first result that is not null, which the
// getters then hand out by reference. Such a reference lives only until the next Analyze or
// Release, and both getters throw unless the last Analyze returned true.
ILAssetProbe::~ILAssetProbe() = default;

namespace {

class AssetProbe final : public ILAssetProbe {
public:
    AssetProbe() {
        // With room for both set aside, neither push_back has to reallocate, so neither can throw
        // while a new analyser is not yet stored.
        analyzers_.reserve(2);
        analyzers_.push_back(new QivFormatAnalyzer());
        analyzers_.push_back(new WmFormatAnalyzer());
    }
    ~AssetProbe() override {
        for (IFormatAnalyzer* analyzer : analyzers_) {
            analyzer->Release();
        }
    }
    AssetProbe(const AssetProbe&) = delete;
    AssetProbe& operator=(const AssetProbe&) = delete;

    bool Analyze(const char16_t* path) override {
        // Dropped before the search, so a refused file leaves no result of an earlier one behind.
        result_.reset();
        // The order matters: the media engine's analyser turns down foreign files with an ASF
        // header, which then reach the second one.
        for (IFormatAnalyzer* analyzer : analyzers_) {
            result_.reset(analyzer->Analyze(path));
            if (result_) {
                return true;
            }
        }
        return false;
    }
    const LMediaFormat& GetFormat() const override {
        if (!result_) {
            throw NullPointerException("AssetProbe::GetFormat");
        }
        return result_->format;
    }
    const LString& GetTitle() const override {
        if (!result_) {
            throw NullPointerException("AssetProbe::GetTitle");
        }
        return result_->title;
    }
    void Release() override { delete this; }

private:
    std::vector<IFormatAnalyzer*> analyzers_; // owned: one reference each
    std::unique_ptr<ProbeResult> result_;
};

} // namespace

ILAssetProbe* CreateAssetProbe() {
    try {
        return new AssetProbe();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace Velmora
