// The project lists of the project dialogs.
#include "ProjectList.h"

#include "CoreKit/LDateTime.h"
#include "CoreKit/LFile.h"
#include "CoreKit/LString.h"
#include "DiscFlowKeeper/ILProjectManagement.h"

#include <exception>

namespace Velmora::ProjectList {

// Prepares and fills a two-column list of projects: AddColumns shares out the client width, and
// Fill asks the core for one file after another and shows its shortened name and its last update
// time.
CString NameWithoutExtension(const LString& fileName) {
    CString name(fileName.GetString());
    const int length = name.GetLength();
    if (length >= 4) {
        CString extension(name.Mid(length - 4));
        if (extension.CompareNoCase(u".rlq") == 0) {
            return name.Left(length - 4);
        }
    }
    return name;
}

void AddColumns(CListCtrl& list) {
    CRect client;
    list.GetClientRect(&client);
    // A client 501 wide gives 300 here and leaves 201 to the second column, so the cut pixels are
    // not lost.
    const int first = static_cast<int>(client.Width() * 0.6);
    CString name;
    name.LoadString(1301);
    CString date;
    date.LoadString(1302);
    list.InsertColumn(0, name, 0, first);
    list.InsertColumn(1, date, 0, client.Width() - first);
}

void Fill(CListCtrl& list, ILProjectManagement& projects) {
    list.DeleteAllItems();
    const unsigned count = projects.GetProjectListCount();
    for (unsigned i = 0; i < count; ++i) {
        LFile file;
        try {
            projects.GetProjectListFile(file, i);
        } catch (const std::exception&) {
            continue;
        }
        // Appended at the current end rather than at i, since a file that could not be fetched
        // gets no row; the date below goes to the row returned here.
        const int row = list.InsertItem(list.GetItemCount(), NameWithoutExtension(file.GetFileName()));
        LString when;
        try {
            file.GetLastUpdateTime().ToString(when);
        } catch (const std::exception&) {
            // A file gone since the list was made shows no date.
        }
        list.SetItemText(row, 1, when.GetString());
    }
}

} // namespace Velmora::ProjectList
