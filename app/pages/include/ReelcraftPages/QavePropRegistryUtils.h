// What the content picker showed last, per content kind (1 movie, 2 still, 3 slide-show music, 4 menu
// music): the last folder or file, the picker's view properties and whether its media-information
// window is shown. Other kinds store nothing, load nothing and answer false. Keeps no state.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/Afx.h"

namespace Velmora {

class PKRUIProperty;

class RLQPAGES_API QavePropRegistryUtils {
public:
    enum Kind : int { Movie = 1, Still = 2, SlideShowMusic = 3, MenuMusic = 4 };

    // Stores `path` as the kind's last path.
    void SaveLastPath(int kind, const CString& path) const;
    // True with the stored string; false (`path` unchanged) when there is none or for another kind.
    bool LoadLastPath(int kind, CString& path) const;
    // True when "bNotShowPIMDlg" is 0 or absent.
    bool ShouldShowPimDialog() const;
    // Stores "bNotShowPIMDlg" as 0 when `show`, 1 otherwise.
    void SetShowPimDialog(bool show) const;
    // The picker's view properties of the kind (kinds 3 and 4 share one key): the bag is loaded from
    // the key under the current user; false (the bag as it was) when the kind has none, or nothing
    // stored can be read.
    bool LoadUIProperty(int kind, PKRUIProperty& property) const;
    // Writes the bag to the kind's key; the write's answer, false for another kind.
    bool SaveUIProperty(int kind, const PKRUIProperty& property) const;

    // The kind's view-property path: "SoftWare\<General key>\LastUIPropFor..."; empty for another
    // kind.
    static CString UIPropertyPath(int kind);
};

} // namespace Velmora
