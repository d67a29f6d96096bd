// LPlanKeeperCommandResult: the report of a project-manager command to its observers.
#pragma once

#include "PlanKeeper/PlanKeeperExport.h"

#include "CoreKit/LErrorFileList.h"
#include "CoreKit/LString.h"
#include "Utility/LCommandResult.h"

#include <cstdint>

namespace Velmora {

// A command result (ids and codes in PlanKeeperCommandId.h) with the files a load could not take
// over (or, code 2, the project file of a refused delete), the page name saved with the project and
// the project kind (1 DVD, 3 HDV). The record lives in its command and is lent to the observers for
// one notification: an observer copies what it keeps.
class PLANKEEPER_API LPlanKeeperCommandResult : public LCommandResult {
public:
    // Id 9000, kind started, no failed files, no navigation area, project kind 1.
    LPlanKeeperCommandResult();
    LPlanKeeperCommandResult(const LPlanKeeperCommandResult& other);
    LPlanKeeperCommandResult& operator=(const LPlanKeeperCommandResult& other);
    ~LPlanKeeperCommandResult() override;

    LErrorFileList& GetErrorFileList() { return m_failedFiles; }
    const LErrorFileList& GetErrorFileList() const { return m_failedFiles; }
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
