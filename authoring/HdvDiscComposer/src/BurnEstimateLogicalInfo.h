// BurnEstimateLogicalInfo: sector rounding, the conversion margin and the size limits of the files of
// an HD disc image other than its video files.
#pragma once


#include <cstdint>

namespace Velmora {

// A plain value record; not thread-safe. Every limit getter takes a raw flag: without it the value is
// rounded up to whole sectors (composite limits round their sum once).
class BurnEstimateLogicalInfo {
public:
    // Rounding is on exactly when `sectorSize` is not 0; margin 0, every count and limit 0.
    explicit BurnEstimateLogicalInfo(uint64_t sectorSize = 0);
    BurnEstimateLogicalInfo(const BurnEstimateLogicalInfo& other) = default;
    BurnEstimateLogicalInfo& operator=(const BurnEstimateLogicalInfo& other) = default;
    virtual ~BurnEstimateLogicalInfo();

    // Sector 2048, rounding on, margin 0, every count and limit 0.
    void SetDefaults();

    uint64_t RoundUp(uint64_t value) const;
    uint64_t RoundDown(uint64_t value) const;
    // value × (100 + margin) / 100, and its inverse, in thousandths of a percent; rounded up (added)
    // or down (removed) to whole sectors unless raw.
    uint64_t AddMargin(uint64_t value, bool raw) const;
    uint64_t RemoveMargin(uint64_t value, bool raw) const;

    uint64_t GetSectorSize() const { return m_sectorSize; }
    double GetMargin() const { return m_margin; }
    int32_t GetThumbnailCount() const { return m_thumbnailCount; }
    int32_t GetPlayListEntryCount() const { return m_playListEntryCount; }
    void SetSectorSize(uint64_t size) { m_sectorSize = size; }
    void SetRounding(bool rounding) { m_rounding = rounding; }
    void SetMargin(double percent) { m_margin = percent; }
    void SetThumbnailCount(int32_t count) { m_thumbnailCount = count; }
    void SetPlayListEntryCount(int32_t count) { m_playListEntryCount = count; }

    void SetAutoRunInfLimitSize(uint64_t v) { m_autoRunInf = v; }
    void SetLauncherLimitSize(uint64_t v) { m_launcher = v; }
    void SetDiscInfoIniLimitSize(uint64_t v) { m_discInfoIni = v; }
    void SetProjectFileLimitSize(uint64_t fixed, uint64_t perThumbnail) { m_projectFile = {fixed, perThumbnail}; }
    void SetIndexHtmLimitSize(uint64_t fixed, uint64_t perThumbnail) { m_indexHtm = {fixed, perThumbnail}; }
    void SetThumbnailLimitSize(uint64_t v) { m_thumbnail = v; }
    void SetPlayListNlplLimitSize(uint64_t fixed, uint64_t perThumbnail) { m_playListNlpl = {fixed, perThumbnail}; }
    void SetPlayListWplLimitSize(uint64_t fixed, uint64_t perEntry) { m_playListWpl = {fixed, perEntry}; }
    void SetVideoTsLimitSize(uint64_t v) { m_videoTs = v; }
    void SetAudioTsLimitSize(uint64_t v) { m_audioTs = v; }
    void SetTsSplitLimitSize(uint64_t v) { m_tsSplit = v; }
    void SetReadMeHtmLimitSize(uint64_t v) { m_readMeHtm = v; }

    uint64_t GetAutoRunInfLimitSize(bool raw) const { return rounded(m_autoRunInf, raw); }
    uint64_t GetLauncherLimitSize(bool raw) const { return rounded(m_launcher, raw); }
    uint64_t GetDiscInfoIniLimitSize(bool raw) const { return rounded(m_discInfoIni, raw); }
    uint64_t GetProjectFileLimitSize(bool raw) const { return composite(m_projectFile, m_thumbnailCount, raw); }
    uint64_t GetIndexHtmLimitSize(bool raw) const { return composite(m_indexHtm, m_thumbnailCount, raw); }
    uint64_t GetThumbnailLimitSize(bool raw) const { return rounded(m_thumbnail, raw); }
    uint64_t GetThumbnailsLimitSize(bool raw) const;
    uint64_t GetPlayListNlplLimitSize(bool raw) const { return composite(m_playListNlpl, m_thumbnailCount, raw); }
    uint64_t GetPlayListWplLimitSize(bool raw) const { return composite(m_playListWpl, m_playListEntryCount, raw); }
    uint64_t GetVideoTsLimitSize(bool raw) const { return rounded(m_videoTs, raw); }
    uint64_t GetAudioTsLimitSize(bool raw) const { return rounded(m_audioTs, raw); }
    uint64_t GetTsSplitLimitSize(bool raw) const { return rounded(m_tsSplit, raw); }
    uint64_t GetReadMeHtmLimitSize(bool raw) const { return rounded(m_readMeHtm, raw); }
    // The sum of every limit; the installer and the read-me page count on the first disc only.
    uint64_t GetTotalLimitSize(uint32_t discIndex, bool raw) const;

private:
    struct Composite {
        uint64_t fixed = 0;
        uint64_t each = 0;
    };
    uint64_t rounded(uint64_t value, bool raw) const { return raw ? value : RoundUp(value); }
    uint64_t composite(const Composite& limit, int32_t count, bool raw) const;
    int64_t marginFactor() const;

    uint64_t m_sectorSize = 0;
    bool m_rounding = false;
    double m_margin = 0.0;
    int32_t m_thumbnailCount = 0;
    int32_t m_playListEntryCount = 0;
    uint64_t m_autoRunInf = 0;
    uint64_t m_launcher = 0;
    uint64_t m_discInfoIni = 0;
    Composite m_projectFile;
    Composite m_indexHtm;
    uint64_t m_thumbnail = 0;
    Composite m_playListNlpl;
    Composite m_playListWpl;
    uint64_t m_videoTs = 0;
    uint64_t m_audioTs = 0;
    uint64_t m_tsSplit = 0;
    uint64_t m_readMeHtm = 0;
};

} // namespace Velmora
