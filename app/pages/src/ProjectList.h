// What the project open and delete dialogs share: the two columns of their list and its rows, one a
// project of the core's list in its order.
#pragma once

#include "Mfc/AfxCtrls.h"

namespace Velmora {

class ILProjectManagement;
class LString;

namespace ProjectList {
// "Trip.RLQ" and "Trip" name the project Trip; other names are shown whole.
CString NameWithoutExtension(const LString& fileName);
// Column 0 (string 1301) 0.6 of the client width, cut to whole pixels; column 1 (1302) the rest.
void AddColumns(CListCtrl& list);
// Empties the list, then a row a listed project: its name, and its file's last-write time.
void Fill(CListCtrl& list, ILProjectManagement& projects);
} // namespace ProjectList

} // namespace Velmora
