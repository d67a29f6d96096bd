// AssetItemInfo: the record of one version of a media item's file.
#pragma once

#include "AssetItemInterface/ILAssetItemInfo.h"

#include "CoreKit/LFile.h"
#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"

#include <memory>

namespace Velmora {

// Owns a copy of the format it was made with. No lock (see ILAssetItemInfo).
class AssetItemInfo final : public ILAssetItemInfo {
public:
    // Copies `format` (its Clone); throws std::bad_alloc when that fails. Flags false, user value 0.
    AssetItemInfo(unsigned long id, const LFile& file, const LMediaFormat& format,
                  const LVideoTimeSpan& span);
    AssetItemInfo(const AssetItemInfo&) = delete;
    AssetItemInfo& operator=(const AssetItemInfo&) = delete;
    ~AssetItemInfo() override;

    unsigned long GetID() const override { return m_id; }
    const LMediaFormat* GetFormat() const override { return m_format.get(); }
    const LFile& GetFile() const override { return m_file; }
    bool IsTemporary() const override { return m_temporary; }
    bool IsConverted() const override { return m_converted; }
    unsigned long GetUserValue() const override { return m_userValue; }
    void SetFile(const LFile& file) override { m_file = file; }
    void SetTemporary(bool temporary) override;
    void SetConverted(bool converted) override { m_converted = converted; }
    void SetUserValue(unsigned long value) override { m_userValue = value; }
    void SetReserved(unsigned long) override {}
    void SetSpan(const LVideoTimeSpan& span) override { m_span = span; }
    const LVideoTimeSpan& GetSpan() const override { return m_span; }
    bool IsSource() const override { return m_source; }
    void SetSource(bool source) override { m_source = source; }
    ILAssetItemInfo* CloneWithID(unsigned long id) const override;

    // The format, to re-derive its duration after a change of the video system.
    LMediaFormat& EditFormat() { return *m_format; }

private:
    unsigned long m_id;
    std::unique_ptr<LMediaFormat> m_format;
    LFile m_file;
    bool m_temporary = false;
    bool m_converted = false;
    bool m_source = false;
    LVideoTimeSpan m_span;
    unsigned long m_userValue = 0;
};

// A copy of `format` owned by the caller (its Clone); throws std::bad_alloc when that fails.
std::unique_ptr<LMediaFormat> CopyFormat(const LMediaFormat& format);

} // namespace Velmora
