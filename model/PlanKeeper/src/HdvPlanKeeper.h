// HdvPlanKeeper: the HDV project file: its save (for the user's project and for one HD data disc) and
// its load, and the map and range that say what of the project lies on one disc.
#pragma once

#include "CoreKit/LString.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

namespace Velmora {

class ILDvdStructManager;
class ILHdDiscMediaInfoList;
class ILReader;
class ILStyleKeeper;
class ILWriter;
class LXmlFileReader;
class PlanKeeperCommandContext;

// Media item id -> the piece of it that lies on a disc: the file name there and its frames
// [in, out). Later entries of the list replace earlier ones with the same id.
class HdDiscInfoMap {
public:
    struct Piece {
        LString fileName;
        int64_t inFrame = 0;
        int64_t outFrame = 0;
    };
    HdDiscInfoMap() = default;
    explicit HdDiscInfoMap(ILHdDiscMediaInfoList& list);
    bool Find(unsigned long id, Piece& piece) const;
    bool IsEmpty() const { return m_pieces.empty(); }

private:
    std::map<unsigned long, Piece> m_pieces;
};

// The positions {folder, cut} of the first and the last cut of a disc's share.
struct HdDiscRange {
    unsigned firstList = 0;
    unsigned firstCut = 0;
    unsigned lastList = 0;
    unsigned lastCut = 0;
    // In (folder, cut) order, both ends included.
    bool Holds(unsigned list, unsigned cut) const;
    bool HoldsList(unsigned list) const { return list >= firstList && list <= lastList; }
    bool IsFirst(unsigned list, unsigned cut) const { return list == firstList && cut == firstCut; }
};

// What an HD-disc import needs besides the file: the cancel flag, the title of the imported folders
// and the path of the project file on the disc.
struct HdDiscImport {
    const std::atomic<int32_t>* cancel = nullptr;
    LString title;
    LString projectPath;
};

// Holds the structure manager, the theme manager and the command's context (all lent); runs on the
// command's thread.
class HdvPlanKeeper {
public:
    HdvPlanKeeper(ILDvdStructManager& manager, ILStyleKeeper& styles, PlanKeeperCommandContext& context);

    // The whole file (the root ended; saving the document is the caller's): id 9003, completed, or
    // failed with the code of the error's class. With a list that holds entries only that disc's
    // share is written, under the disc's file names.
    void Save(ILWriter& writer, ILHdDiscMediaInfoList* discList = nullptr);
    // Reads the document (the reader on the document) into the structure, which is not reset here.
    // With `import` (a file on a drive that is not fixed) the disc's movies are copied into the
    // work-and-capture folder first and the cuts are built over the copies.
    void Load(ILReader& reader, const LString& projectPath, const HdDiscImport* import = nullptr);

    // The range of the disc's share in the structure; false when an entry's item is not in it.
    static bool FindDiscRange(ILDvdStructManager& manager, ILHdDiscMediaInfoList& list, HdDiscRange& range);

private:
    struct DiscCopy {
        LString source;
        LString copy;
        bool used;
    };
    // Copies the disc's movie files into the work-and-capture folder (progress by bytes, the cancel
    // flag polled after every block); false when the import ends here (its result set).
    bool copyDiscFiles(LXmlFileReader& xml, const HdDiscImport& import, std::vector<DiscCopy>& copies);
    void writeDocument(ILWriter& writer, ILHdDiscMediaInfoList* discList);
    void readDocument(ILReader& reader, const LString& projectPath, const HdDiscImport* import);

    ILDvdStructManager& m_manager;
    ILStyleKeeper& m_styles;
    PlanKeeperCommandContext& m_context;
};

} // namespace Velmora
