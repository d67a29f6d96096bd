// The DVD importer: DVD-Video (and, once a reader reads them, DVD-VR) discs through the ZidIraV
// reader kit, loaded by absolute path: titles and cells as items, thumbnail sources and rips.
#pragma once

#include "ZidIraV/ZidIraVeader.h"
#include "sources/PKRDiscImporter.h"
#include "sources/PKRPropertySet.h"

#include <string>

namespace Velmora {

class PKRDvdImporter final : public PKRDiscImporter {
public:
    // `kitPath`: the reader library's absolute path (a relative one is never loaded).
    PKRDvdImporter(PKRDvdSource* owner, bool enabled, std::string kitPath);
    ~PKRDvdImporter() override;

    bool Load() override;
    bool Unload() override;
    bool IsReady() override { return IsEnabled() && reader_ != nullptr; }
    bool Handles(int32_t kind) override;
    bool Open(const PKRDiscRequest& request) override;
    bool Enumerate(std::list<std::u16string>* urls, const PKRDiscRequest& request) override;
    bool ExtractCells(const PKRDiscRequest& request) override;
    bool Import(const PKRDiscRequest& request) override;
    // Asks the reader's file probe.
    int32_t DetectKind(const std::u16string& root) override;
    bool AbortRip();

private:
    // Copies the start of the cell's stream (at most 1 MiB) into `path`.
    bool CopyCellStream(int32_t title, int32_t cell, const std::u16string& path);
    void WriteTitleProperties(PKRPropertySet& item, const ZidTitleInfo& title, const ZidCellInfo& info,
                              int32_t number, int32_t cell, int32_t cells, int32_t driveKind,
                              const std::u16string& driveName);

    std::string kitPath_;
    void* module_ = nullptr;
    IZidIraVeader* reader_ = nullptr;
};

} // namespace Velmora
