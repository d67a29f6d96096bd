// ButtonInformationLoader and ButtonGroupInformationLoader: the buttons of a menu layout: list
// buttons with their pictures, frames and captions, the button groups, and the navigation buttons.
#pragma once

#include "ThemeXmlReading.h"

namespace Velmora {

class ButtonInformationSet;
class LXmlFileReader;
struct ButtonInformation;
struct MenuInformation;

// File references resolve against `theme`'s current layout file. A missing reader is IOException
// ("ButtonGroupInformationLoader::getReader"), answered as false.
class ButtonInformationLoader : private ThemeXmlLoader {
public:
    ButtonInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme);

    // Every `Button` below the current element, in document order: the ones that read are appended;
    // the result is false when there is none or one failed.
    bool LoadAll(ButtonInformationSet& buttons);
    // The current `Button` element: its ids and coordinate, its caption `Text`, its `ButtonPicture`
    // (required) and `ButtonFrame` (optional; ignored without all four coordinates).
    bool Load(ButtonInformation& button);
    // The `PreviousMenuButton`, `NextMenuButton` and `TopMenuButton` below the current
    // `NaviButtonGroup`, in this order, each holding one `Button`; the first one missing or failing
    // ends the reading, the ones read before stay with their flags.
    void LoadNavigation(MenuInformation& menu);

private:
    bool loadPicture(ButtonInformation& button);
    void loadFrame(ButtonInformation& button);
};

// The `ButtonGroup` elements below the current `ButtonListTable`: the first "main" one (required)
// gives the main buttons, the first "sub" one the sub buttons; a set is kept only when all its buttons
// read. The result is that of the main group. A missing reader is IOException
// ("ButtonGroupInformationLoader::getReader"), answered as false.
class ButtonGroupInformationLoader : private ThemeXmlLoader {
public:
    ButtonGroupInformationLoader(LXmlFileReader* reader, const ILDvdTheme* theme);
    bool Load(MenuInformation& menu);
};

} // namespace Velmora
