// The records a theme layout file fills: texts, buttons, button sets, menus and the language and
// group kinds. DvdInformation.h holds the whole-file record.
#pragma once


#include "DiscLayout/LGlyphCoordinate.h"
#include "Utility/LTextProperty.h"

#include "CoreKit/LString.h"

#include <vector>

namespace Velmora {

// The `language` of the `Dvd` element.
enum DvdMenuLanguage : int {
    LANGUAGE_NONE = 0,
    LANGUAGE_JA = 1,
    LANGUAGE_EN = 2,
    LANGUAGE_DE = 3,
    LANGUAGE_FR = 4,
    LANGUAGE_IT = 5,
    LANGUAGE_PT = 6,
    LANGUAGE_ES = 7,
    LANGUAGE_ZH = 8,
    LANGUAGE_KO = 9,
};

// The `menu_type` of a `MenuGroup`: where the group is stored.
enum MenuGroupKind : int {
    NO_GROUP = 0,             // missing or any other word
    TOP_GROUP = 1,            // "Top"
    CHAPTER_GROUP = 2,        // "Chapter"
    STILL_GROUP = 3,          // "Still"
    CHAPTER_FOLDER_GROUP = 4, // "ChapterGroup"
    STILL_FOLDER_GROUP = 5,   // "StillGroup"
};

// The text style of a layout text: a text property that adds nothing.
class TextPropertyInformation : public LTextProperty {};

// A text of the layout: its box (angle 0) and its style.
struct TextInformation {
    LGlyphCoordinate box;
    TextPropertyInformation style;
};

// One button; pictures are absolute paths or empty.
struct ButtonInformation {
    TextInformation caption;
    int id = 0;
    int upId = 0;
    int downId = 0;
    int leftId = 0;
    int rightId = 0;
    LGlyphCoordinate frameCoordinate;
    LString framePicture;
    LGlyphCoordinate pictureCoordinate;
    LString picture;
    LString maskPicture;
    LGlyphCoordinate buttonCoordinate;
};

// An ordered list of button copies; copying a set copies its buttons. One thread at a time.
class ButtonInformationSet {
public:
    unsigned GetButtonCount() const { return static_cast<unsigned>(m_buttons.size()); }
    // Throws ArrayIndexOutOfBoundsException ("ButtonInformationSet::GetButtonInformation") at or past
    // the count.
    const ButtonInformation& GetButtonInformation(unsigned index) const;
    void AddButtonInformation(const ButtonInformation& button) { m_buttons.push_back(button); }

private:
    std::vector<ButtonInformation> m_buttons;
};

// One menu layout. The navigation buttons count only when their flag is set.
struct MenuInformation {
    LString allPlayTitle;
    LString chapterMenuTitle;
    LString slideShowTitle; // no attribute fills it
    LString stillMenuTitle;
    LString chapterSubButtonTitle;
    LString stillSubButtonTitle;
    LString calendarViewTitle;
    TextInformation titleText;
    ButtonInformation nextButton;
    ButtonInformation previousButton;
    ButtonInformation topButton;
    LString backgroundPicture;
    LString backgroundMovie;
    LString bgm;
    ButtonInformationSet mainButtons;
    ButtonInformationSet subButtons;
    int maxButtonCount = 0;
    bool hasNext = false;
    bool hasPrevious = false;
    bool hasTop = false;

    // Null when the layout has no such button.
    const ButtonInformation* GetNextButton() const { return hasNext ? &nextButton : nullptr; }
    const ButtonInformation* GetPreviousButton() const { return hasPrevious ? &previousButton : nullptr; }
    const ButtonInformation* GetTopButton() const { return hasTop ? &topButton : nullptr; }
};

} // namespace Velmora
