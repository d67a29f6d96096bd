// The analysers of the probe: the reference-counted analyser interface and its result record.
#pragma once

#include "CoreKit/LString.h"
#include "Utility/LGuid.h"
#include "Utility/LVideoFormat.h"

#include <cstdint>

namespace Velmora {

// The format and title an analyser found.
struct ProbeResult {
    ProbeResult(const LVideoFormat& formatValue, const LString& titleValue)
        : format(formatValue), title(titleValue) {}
    LVideoFormat format;
    LString title;
};

// A reference-counted analyser. Analyze returns a new result owned by the caller, or null when the
// analyser does not recognise the file.
class IFormatAnalyzer {
public:
    IFormatAnalyzer() = default;
    IFormatAnalyzer(const IFormatAnalyzer&) = delete;
    IFormatAnalyzer& operator=(const IFormatAnalyzer&) = delete;

    virtual int32_t QueryInterface(const LGuid& interfaceId, void** object) = 0;
    virtual long AddRef() = 0;
    virtual long Release() = 0;
    virtual ProbeResult* Analyze(const char16_t* path) = 0;
    virtual ~IFormatAnalyzer() = default;
};

// The reference count: 1 at construction; Release deletes at 0. Asks for no other interface.
class AbstractFormatAnalyzer : public IFormatAnalyzer {
public:
    static constexpr int32_t E_NOINTERFACE_CODE = static_cast<int32_t>(0x80004002u);

    int32_t QueryInterface(const LGuid&, void** object) override {
        if (object) {
            *object = nullptr;
        }
        return E_NOINTERFACE_CODE;
    }
    long AddRef() override { return ++references_; }
    long Release() override {
        const long left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
    }

private:
    int32_t references_ = 1;
};

// The media engine's analyser: MPEG program and transport streams, DV and the engine's movie kinds.
class QivFormatAnalyzer final : public AbstractFormatAnalyzer {
public:
    ProbeResult* Analyze(const char16_t* path) override;
};

// The Windows Media analyser, over libavformat's ASF reader.
class WmFormatAnalyzer final : public AbstractFormatAnalyzer {
public:
    ProbeResult* Analyze(const char16_t* path) override;
};

// The size of the file in bytes, 0 when it cannot be read.
uint64_t FileSizeBytes(const char16_t* path);

} // namespace Velmora
