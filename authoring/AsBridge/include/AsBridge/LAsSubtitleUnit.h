// LAsSubtitleUnit: the layout of a subtitle (font, rectangle, alignment, colours).
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AuthoringEngine/AsEngine.h"
#include "CoreKit/LString.h"
#include "os/Win32Records.h"

#include <string>

// A value holding one engine layout record and its font-name string (null: the engine's font).
class ASBRIDGE_API LAsSubtitleUnit {
public:
    enum Align : int { ALIGN_DEFAULT = 0, ALIGN_1 = 1, ALIGN_2 = 2, ALIGN_3 = 3 };
    // Font style bits; the lowest three are kept.
    enum Style : int { STYLE_NORMAL = 0 };

    LAsSubtitleUnit();
    LAsSubtitleUnit(const LAsSubtitleUnit& other);
    LAsSubtitleUnit& operator=(const LAsSubtitleUnit& other);
    virtual ~LAsSubtitleUnit();

    void SetFontName(const Velmora::LString& name);
    void SetFontSize(unsigned long size) { layout_.fontSize = static_cast<int32_t>(size); }
    void SetFontStyle(Style style) { layout_.fontStyle = static_cast<int32_t>(style) & 7; }
    void SetRect(const Velmora::RECT& rect);
    void SetAlign(Align align);
    void SetBackColor(unsigned char color, unsigned char contrast);
    void SetBodyColor(unsigned char color, unsigned char contrast);
    void SetOutlineColor(unsigned char color, unsigned char contrast);

    const AS_Layout& GetLayout() const { return layout_; }
    // A heap copy with its own font-name record; free it with FreeCopiedLayout.
    AS_Layout* GetCopiedLayout() const;
    static void FreeCopiedLayout(AS_Layout* layout);

private:
    AS_Layout layout_{};
    std::u16string fontName_;
    AS_String fontRecord_{};
};
