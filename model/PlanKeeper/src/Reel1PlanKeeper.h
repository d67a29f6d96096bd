// Reel1PlanKeeper: the reader of first-generation project files (root "ReelcraftProject", version
// "1.0"), which carry frame spans, theme indexes and no menu links.
#pragma once

#include "CoreKit/LString.h"
#include "Utility/LGuid.h"

namespace Velmora {

class ILDvdStructManager;
class ILPhotoKeeper;
class ILReader;
class ILStyleKeeper;
class PlanKeeperCommandContext;

// Holds the managers and the command's context (all lent); runs on the command's thread.
class Reel1PlanKeeper {
public:
    Reel1PlanKeeper(ILDvdStructManager& manager, ILStyleKeeper& styles, ILPhotoKeeper& stills,
                    PlanKeeperCommandContext& context);

    // Reads the document (the reader on its root element) into the structure, which is reset first,
    // and sets the result: id 9002, completed, 460009 when media failed, or the code of an error's
    // class. The menu tree is then made afresh from the theme.
    void Load(ILReader& reader, const LString& projectPath);

    // The category and theme GUIDs that the theme exchange map gives a first-generation category and
    // theme index; null GUIDs without a map or category, the category's first theme for an unknown
    // theme index.
    static void ExchangeThemeIndexes(const LString& mapPath, int32_t categoryIndex, int32_t themeIndex,
                                     LGuid& category, LGuid& theme);

private:
    void readDocument(ILReader& reader, const LString& projectPath);

    ILDvdStructManager& m_manager;
    ILStyleKeeper& m_styles;
    ILPhotoKeeper& m_stills;
    PlanKeeperCommandContext& m_context;
};

} // namespace Velmora
