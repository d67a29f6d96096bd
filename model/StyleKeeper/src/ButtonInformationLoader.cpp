// ButtonInformationLoader and ButtonGroupInformationLoader: the buttons of a menu layout.
#include "ButtonInformationLoader.h"

#include "LayoutInformation.h"
#include "TextInformationLoader.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"

namespace Velmora {
namespace {

// Reads a menu layout's buttons through one XML reader that the loaders share and move, so each
// attribute read depends on the element the reader stands on. ButtonGroupInformationLoader finds
// the main and sub groups and lets ButtonInformationLoader collect their buttons; the same Load
// also reads the navigation buttons. Load and LoadAll can fail with their output partly filled, so
// callers pass a local object and copy it into the menu only on success. An IOException does not
// leave the public loading methods: it becomes false, or ends the navigation reading.
constexpr char READER_MESSAGE[] = "ButtonGroupInformationLoader::getReader";

using ThemeXml::ElementScope;

// An optional picture attribute: missing or empty leaves the path empty; otherwise it must resolve.
bool ReadOptionalPicture(LXmlFileReader& reader, const ILDvdTheme* theme, const char16_t* name,
                         LString& path) {
    LString value;
    // Neither case touches the path, so the caller's initial value stands and the button simply
    // has no such picture.
    if (!ThemeXml::ReadText(reader, name, value) || value.IsEmpty()) {
        return true;
    }
    return ThemeXml::ResolveThemeFilePath(theme, value, path);
}

} // namespace

ButtonInformationLoader::ButtonInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme)
    : ThemeXmlLoader(reader, theme, READER_MESSAGE) {}

bool ButtonInformationLoader::LoadAll(ButtonInformationSet& buttons) {
    try {
        // A new record for each element keeps values of one button out of the next. Buttons
        // appended before a failure stay in the set, so the caller must drop the set on false.
        return ThemeXml::VisitEach(getReader(), u"Button", [&] {
            ButtonInformation button;
            if (!Load(button)) {
                return false;
            }
            buttons.AddButtonInformation(button);
            return true;
        });
    } catch (const IOException&) {
        return false;
    }
}

bool ButtonInformationLoader::Load(ButtonInformation& button) {
    try {
        LXmlFileReader& reader = getReader();
        using ThemeXml::ReadInteger;
        // The checks stop at the first value that does not read, which leaves the earlier ones
        // already stored in the button.
        if (!ReadInteger(reader, u"id", button.id) || !ReadInteger(reader, u"up_id", button.upId) ||
            !ReadInteger(reader, u"down_id", button.downId) ||
            !ReadInteger(reader, u"left_id", button.leftId) ||
            !ReadInteger(reader, u"right_id", button.rightId) ||
            !ThemeXml::ReadCoordinate(reader, button.buttonCoordinate)) {
            return false;
        }
        if (!TextInformationLoader(&reader).Load(button.caption) || !loadPicture(button)) {
            return false;
        }
        // The frame has no say in the result: a button without a usable one is still complete.
        loadFrame(button);
        return true;
    } catch (const IOException&) {
        return false;
    }
}

bool ButtonInformationLoader::loadPicture(ButtonInformation& button) {
    LXmlFileReader& reader = getReader();
    ElementScope picture(reader, u"ButtonPicture");
    // The element and its coordinate are required, but its two pictures are not: a missing
    // attribute passes, while a file reference that does not resolve fails the button.
    return picture && ReadOptionalPicture(reader, getTheme(), u"source", button.picture) &&
           ReadOptionalPicture(reader, getTheme(), u"mask_picture_source", button.maskPicture) &&
           ThemeXml::ReadCoordinate(reader, button.pictureCoordinate);
}

void ButtonInformationLoader::loadFrame(ButtonInformation& button) {
    LXmlFileReader& reader = getReader();
    ElementScope frame(reader, u"ButtonFrame");
    // Reading into locals keeps a half-read frame out of the button: picture and coordinate are
    // taken over together or not at all.
    LString picture;
    LGlyphCoordinate coordinate;
    if (frame && ReadOptionalPicture(reader, getTheme(), u"source", picture) &&
        ThemeXml::ReadCoordinate(reader, coordinate)) {
        button.framePicture = picture;
        button.frameCoordinate = coordinate;
    }
}

void ButtonInformationLoader::LoadNavigation(MenuInformation& menu) {
    // Ties a tag to the menu's button field and its flag through member pointers, so one loop
    // serves all three buttons.
    struct Holder {
        const char16_t* tag;
        ButtonInformation MenuInformation::*button;
        bool MenuInformation::*flag;
    };
    static constexpr Holder HOLDERS[] = {
        {u"PreviousMenuButton", &MenuInformation::previousButton, &MenuInformation::hasPrevious},
        {u"NextMenuButton", &MenuInformation::nextButton, &MenuInformation::hasNext},
        {u"TopMenuButton", &MenuInformation::topButton, &MenuInformation::hasTop},
    };
    try {
        LXmlFileReader& reader = getReader();
        for (const Holder& holder : HOLDERS) {
            ElementScope element(reader, holder.tag);
            if (!element) {
                // Returning instead of continuing makes the order count: a layout without a next
                // button gets no top button either, even if it has one.
                return;
            }
            ElementScope buttonElement(reader, u"Button");
            ButtonInformation button;
            if (!buttonElement || !Load(button)) {
                return;
            }
            menu.*holder.button = button;
            // The flag is set only after a complete button was copied, so a set flag means a
            // usable button.
            menu.*holder.flag = true;
        }
    } catch (const IOException&) {
        // No reader: no navigation buttons.
    }
}

ButtonGroupInformationLoader::ButtonGroupInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme)
    : ThemeXmlLoader(reader, theme, READER_MESSAGE) {}

bool ButtonGroupInformationLoader::Load(MenuInformation& menu) {
    try {
        LXmlFileReader& reader = getReader();
        ElementScope groups(reader, u"ButtonGroup");
        if (!groups || !reader.MoveToElementContains(u"button_group_type", u"main")) {
            return false;
        }
        ButtonInformationLoader buttons(&reader, getTheme());
        ButtonInformationSet mainButtons;
        // The result is kept rather than returned at once, so the sub group is still tried when
        // the main group fails.
        const bool mainRead = buttons.LoadAll(mainButtons);
        if (mainRead) {
            menu.mainButtons = mainButtons;
        }
        ButtonInformationSet subButtons;
        // A missing or failing sub group leaves the menu's sub buttons as they were and does not
        // change the result.
        if (reader.MoveToElementContains(u"button_group_type", u"sub") && buttons.LoadAll(subButtons)) {
            menu.subButtons = subButtons;
        }
        return mainRead;
    } catch (const IOException&) {
        return false;
    }
}

} // namespace Velmora
