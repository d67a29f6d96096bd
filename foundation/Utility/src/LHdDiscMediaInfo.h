// LHdDiscMediaInfo: the library's own clip-to-file record of HD data discs.
#pragma once

#include "Utility/ILHdDiscMediaInfo.h"

#include "LHdDiscMediaKey.h"

namespace Velmora {

class LHdDiscMediaInfo final : public ILHdDiscMediaInfo {
public:
    LHdDiscMediaInfo() = default;
    // Copies both keys of the other record.
    explicit LHdDiscMediaInfo(const ILHdDiscMediaInfo& other);

    void SetClipKey(const ILHdDiscMediaKey& key) override { m_clipKey = key; }
    void SetFileKey(const ILHdDiscMediaKey& key) override { m_fileKey = key; }
    const ILHdDiscMediaKey& GetClipKey() const override { return m_clipKey; }
    const ILHdDiscMediaKey& GetFileKey() const override { return m_fileKey; }

private:
    LHdDiscMediaKey m_clipKey;
    LHdDiscMediaKey m_fileKey;
};

} // namespace Velmora
