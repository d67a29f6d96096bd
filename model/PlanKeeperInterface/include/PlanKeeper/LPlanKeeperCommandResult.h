// LPlanKeeperCommandResult: the project manager's report on one of its commands.
#pragma once

#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

// Command ids of the project commands.
inline constexpr LCommandId kPlanKeeperInitialCommand = static_cast<LCommandId>(9000);
inline constexpr LCommandId kPlanKeeperNewProject = static_cast<LCommandId>(9001);
inline constexpr LCommandId kPlanKeeperLoadProject = static_cast<LCommandId>(9002);
inline constexpr LCommandId kPlanKeeperSaveProject = static_cast<LCommandId>(9003);
inline constexpr LCommandId kPlanKeeperDeleteProject = static_cast<LCommandId>(9004);
inline constexpr LCommandId kPlanKeeperImportProject = static_cast<LCommandId>(9005);

// A value record: the base fields, the failed files, the navigation area and the project kind
// (1 DVD project, 3 HDV project). One thread at a time, or a copy.
class LPlanKeeperCommandResult : public LCommandResult {
public:
    explicit LPlanKeeperCommandResult(const LCommandId& id = kPlanKeeperInitialCommand) : LCommandResult(id) {}
    ~LPlanKeeperCommandResult() override = default;
    LPlanKeeperCommandResult(const LPlanKeeperCommandResult&) = default;
    LPlanKeeperCommandResult& operator=(const LPlanKeeperCommandResult&) = default;

    LErrorFileList& GetFailedFiles() { return m_failedFiles; }
    const LErrorFileList& GetFailedFiles() const { return m_failedFiles; }
    const LString& GetNavigationArea() const { return m_navigationArea; }
    void SetNavigationArea(const LString& area) { m_navigationArea = area; }
    int32_t GetProjectKind() const { return m_projectKind; }
    void SetProjectKind(int32_t kind) { m_projectKind = kind; }

private:
    LErrorFileList m_failedFiles;
    LString m_navigationArea;
    int32_t m_projectKind = 1;
};

} // namespace Velmora
