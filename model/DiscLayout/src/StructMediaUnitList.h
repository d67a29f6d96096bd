// StructMediaUnitList: the free-standing list of media units behind ILStructMediaUnitList.
#pragma once

#include "DiscLayout/ILStructMediaUnitList.h"

#include <memory>
#include <vector>

namespace Velmora {

class StructMediaUnit;

class StructMediaUnitList final : public ILStructMediaUnitList {
public:
    StructMediaUnitList();
    StructMediaUnitList(const StructMediaUnitList&) = delete;
    StructMediaUnitList& operator=(const StructMediaUnitList&) = delete;

    void AddMediaUnit(ILStructMediaUnit& unit) override;
    void AddMediaUnitByAudioData(std::shared_ptr<ILAssetItem> audio) override;
    ILStructMediaUnit* GetMediaUnit(unsigned index) override;
    ILStructMediaUnit* GetFirstPlainMediaUnit() override;
    unsigned GetMediaUnitCount() override { return static_cast<unsigned>(m_units.size()); }
    void Release() override;
    LVideoTime GetTotalDuration() override;
    LVideoTime GetTotalAudioDuration() override;

protected:
    ~StructMediaUnitList() override;

private:
    std::vector<std::unique_ptr<StructMediaUnit>> m_units;
};

} // namespace Velmora
