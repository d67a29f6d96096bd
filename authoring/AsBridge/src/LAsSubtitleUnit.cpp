// LAsSubtitleUnit: the subtitle layout record and its font-name string.
#include "AsBridge/LAsSubtitleUnit.h"

#include "AsTranslate.h"

#include <cstring>

// Keeps an engine layout record together with the font name it refers to. The layout points to
// fontRecord_, which points to the characters of fontName_, so a change to the name or a copy of
// the object has to set these pointers again. GetCopiedLayout packs all three into one block that
// does not depend on this object and is released with FreeCopiedLayout.
LAsSubtitleUnit::LAsSubtitleUnit() { layout_.align = 1; }

// Goes through the assignment so that the pointers are redirected in one place.
LAsSubtitleUnit::LAsSubtitleUnit(const LAsSubtitleUnit& other) { *this = other; }

LAsSubtitleUnit& LAsSubtitleUnit::operator=(const LAsSubtitleUnit& other) {
    if (this != &other) {
        layout_ = other.layout_;
        fontName_ = other.fontName_;
        fontRecord_ = other.fontRecord_;
        // The record just copied still points into the other object's string; without this line it
        // would dangle once that object changes or goes.
        fontRecord_.text = fontName_.data();
        // A null font name stays null, so a unit without its own font does not gain one by being
        // copied.
        layout_.fontName = other.layout_.fontName != nullptr ? &fontRecord_ : nullptr;
    }
    return *this;
}

LAsSubtitleUnit::~LAsSubtitleUnit() = default;

// The length counts bytes, the terminator included; an empty name leaves the engine's font.
void LAsSubtitleUnit::SetFontName(const Velmora::LString& name) {
    fontName_ = name.Text();
    fontRecord_.kind = AS_STRING_UTF16;
    fontRecord_.length = static_cast<uint32_t>((fontName_.size() + 1) * sizeof(char16_t));
    fontRecord_.text = fontName_.data();
    layout_.fontName = fontName_.empty() ? nullptr : &fontRecord_;
}

void LAsSubtitleUnit::SetRect(const Velmora::RECT& rect) { layout_.rect = AsTranslate::Rect(rect); }

void LAsSubtitleUnit::SetAlign(Align align) { layout_.align = AsTranslate::AlignToEngine(align); }

void LAsSubtitleUnit::SetBackColor(unsigned char color, unsigned char contrast) {
    layout_.backColor = color;
    layout_.backContrast = contrast;
}

void LAsSubtitleUnit::SetBodyColor(unsigned char color, unsigned char contrast) {
    layout_.bodyColor = color;
    layout_.bodyContrast = contrast;
}

void LAsSubtitleUnit::SetOutlineColor(unsigned char color, unsigned char contrast) {
    layout_.outlineColor = color;
    layout_.outlineContrast = contrast;
}

// One block: the layout, then the font-name record, then the name's units.
AS_Layout* LAsSubtitleUnit::GetCopiedLayout() const {
    const size_t units = fontName_.size() + 1;
    // For the name "Arial" this reserves 6 units, or 12 bytes, behind the two records.
    unsigned char* block = new unsigned char[sizeof(AS_Layout) + sizeof(AS_String) + units * sizeof(char16_t)];
    AS_Layout* copy = reinterpret_cast<AS_Layout*>(block);
    AS_String* record = reinterpret_cast<AS_String*>(block + sizeof(AS_Layout));
    char16_t* text = reinterpret_cast<char16_t*>(block + sizeof(AS_Layout) + sizeof(AS_String));
    std::memcpy(text, fontName_.c_str(), units * sizeof(char16_t));
    *copy = layout_;
    *record = fontRecord_;
    // The copied record still points into this object, so it is aimed at the characters inside the
    // block.
    record->text = text;
    copy->fontName = layout_.fontName != nullptr ? record : nullptr;
    return copy;
}

// The cast restores the type the block was allocated with. Only a pointer from GetCopiedLayout may
// be passed; one delete[] frees the layout, record and text together.
void LAsSubtitleUnit::FreeCopiedLayout(AS_Layout* layout) { delete[] reinterpret_cast<unsigned char*>(layout); }
