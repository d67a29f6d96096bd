// AsPlanKeeper: the bodies of the current-format save and of a new project.
#pragma once

#include "CoreKit/LString.h"

#include <chrono>

namespace Velmora {

class ILDvdStructManager;
class ILReader;
class ILStyleKeeper;
class ILWriter;
class PlanKeeperCommandContext;

// Holds the structure manager, the theme manager and the command's context (all lent). Runs on the
// command's thread while nothing else edits the structure.
class AsPlanKeeper {
public:
    // The pause a save makes before writing, as the program always has.
    static constexpr std::chrono::milliseconds SAVE_DELAY{1000};

    AsPlanKeeper(ILDvdStructManager& manager, ILStyleKeeper& styles, PlanKeeperCommandContext& context);

    // Writes the whole document into `writer` (ending with the root element; saving it is the
    // caller's) and sets the result: id 9003, completed with `navigationArea`, or failed with the
    // code of the error's class. A part that fails for other than an I/O error is cut short and
    // the next part follows.
    void Save(ILWriter& writer, const LString& navigationArea,
              std::chrono::milliseconds delay = SAVE_DELAY);
    // Reads a current-format document whose root element is the reader's current element into the
    // structure (reset first) and sets the result: id 9002, completed, or failed with 460009 when media
    // failed (the structure stays), or with the code of the error's class (the structure is reset).
    // The menu tree is restored from the theme; nothing is written anywhere.
    void Load(ILReader& reader, const LString& projectPath);
    // The structure reset, a fresh work-and-capture folder, no applied theme; the result completes
    // with id 9001.
    void NewProject();

private:
    void writeDocument(ILWriter& writer, const LString& navigationArea);

    ILDvdStructManager& m_manager;
    ILStyleKeeper& m_styles;
    PlanKeeperCommandContext& m_context;
};

// The error code of an exception's class: 460002 file open, 460003 file read, 460004 other file
// errors, 460005 illegal state, 460001 anything else.
int ProjectErrorCode(const std::exception_ptr& error);

} // namespace Velmora
