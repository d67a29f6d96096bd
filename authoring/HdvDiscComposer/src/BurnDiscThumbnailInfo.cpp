// BurnDiscThumbnailInfo: the thumbnail record and its containers.
#include "BurnDiscThumbnailInfo.h"

#include <filesystem>
#include <system_error>

namespace Velmora {

// The size is read once here and then kept, so a file that grows or is replaced later still
// reports its old size, as do copies of this record.
BurnDiscThumbnailInfo::BurnDiscThumbnailInfo(const BurnDiscUnitInfo& unit, const LString& path,
                                             int32_t width, int32_t height)
    : m_unit(unit), m_path(path), m_fileSize(MeasureFile(path)), m_width(width), m_height(height) {}

uint64_t MeasureFile(const LString& path) {
    if (path.IsEmpty()) {
        return 0;
    }
    std::error_code error;
    const std::filesystem::path file(path.Text());
    if (!std::filesystem::is_regular_file(file, error)) {
        return 0;
    }
    // The file can vanish after the check above; file_size then returns the largest uintmax_t, so
    // testing the error keeps that number out of size totals.
    const uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : static_cast<uint64_t>(size);
}

BurnDiscThumbnailInfo::~BurnDiscThumbnailInfo() = default;
BurnDiscThumbnailInfoList::~BurnDiscThumbnailInfoList() = default;
BurnDiscThumbnailInfoSet::~BurnDiscThumbnailInfoSet() = default;

} // namespace Velmora
