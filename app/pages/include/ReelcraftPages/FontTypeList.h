// The installed TrueType families for the font combo boxes of the text dialogs: the families for
// Japanese characters, and those for single-byte text (in Japanese mode led by string 50300, the
// entry that stands for the Japanese face). Each family once, in code-unit order. A short-lived
// object built for one filling.
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "Mfc/AfxWin.h"
#include "UiRuntime/Text.h"

#include <string>
#include <vector>

namespace Velmora {

class RLQPAGES_API FontTypeList {
public:
    static constexpr UINT IDS_MULTI_BYTE_ENTRY = 50300;

    // Enumerates the multi-byte families and appends those that are not vertical-writing ("@") to
    // `combo`, keeping them as the multi-byte faces.
    void InitMultiByteCombo(CComboBox& combo);
    // The families of Shift-JIS (the list is not emptied first).
    void EnumerateMultiByteFonts();
    // The single-byte families (the list is emptied first).
    void EnumerateSingleByteFonts();
    // Appends 50300 first in Japanese mode, then each listed family that is no multi-byte face.
    void FillSingleByteCombo(CComboBox& combo);

    // Takes one family the system reported; `multiByte` chooses the rules of the list.
    void AddReported(const LOGFONTW& font, uint32_t fontType, bool multiByte);
    // Sorts the names (code units) once the system reported every family.
    void FinishEnumeration();
    const std::vector<std::u16string>& GetFamilies() const { return m_families; }
    const std::vector<std::u16string>& GetMultiByteFaces() const { return m_multiByteFaces; }
    const std::vector<std::u16string>& GetSingleByteFaces() const { return m_singleByteFaces; }
    // Whether the General key's "IsJapanese" is non-zero.
    static bool IsJapaneseMode();

private:
    void Enumerate(bool multiByte);

    std::vector<std::u16string> m_families;
    std::vector<std::u16string> m_multiByteFaces;
    std::vector<std::u16string> m_singleByteFaces;
};

} // namespace Velmora
