// Colours and layout of date subtitles.
#include "DateSubtitleStyle.h"

#include "AsBridge/LAsProgram.h"
#include "Utility/LDvdSubTitlesSetting.h"

namespace Velmora {

// Puts the subtitle settings into a program's colour entries and builds the matching layout; body,
// outline and back use 0, 1 and 2, the numbers of those entries. Colours are unpacked from the
// lowest byte up: 0x00FF8040 gives 0x40, 0x80, 0xFF.
void SetDateSubtitleColors(LAsProgram& program) {
    const unsigned long font = LDvdSubTitlesSetting::GetFontColor();
    const unsigned long edge = LDvdSubTitlesSetting::GetEdgeColor();
    (void)program.SetColor(0, font & 0xFF, (font >> 8) & 0xFF, (font >> 16) & 0xFF);
    (void)program.SetColor(1, edge & 0xFF, (edge >> 8) & 0xFF, (edge >> 16) & 0xFF);
    (void)program.SetColor(2, 255, 255, 255);
}

LAsSubtitleUnit DateSubtitleUnit(const RECT& rect) {
    LAsSubtitleUnit unit;
    unit.SetBodyColor(0, 15);
    unit.SetOutlineColor(1, 0);
    unit.SetBackColor(2, 0);
    unit.SetAlign(LAsSubtitleUnit::ALIGN_1);
    unit.SetFontStyle(static_cast<LAsSubtitleUnit::Style>(LDvdSubTitlesSetting::GetFontStyle()));
    unit.SetFontSize(LDvdSubTitlesSetting::GetFontSize());
    // With no face name in the settings, the unit keeps the font name it was constructed with.
    if (!LDvdSubTitlesSetting::GetSingleByteFontFace().IsEmpty()) {
        unit.SetFontName(LDvdSubTitlesSetting::GetSingleByteFontFace());
    }
    unit.SetRect(rect);
    return unit;
}

} // namespace Velmora
