// The chapter list of the movie pages ("RlqUxMovieEditChapterListView"): the chapters of a movie
// folder with their pictures, lengths and titler icons, a combine button under each gap between
// neighbours, and drops of its own chapters (a reorder), of movie files and of the TV recorder's
// video capsules. It never calls the core: each action is a scene command with target
// "MovieEditChapterListView" ("OrderChanged", "OnVideoCapsuleDroped", "OnFileDroped", "Combine"), and
// the dropped files or capsule ids wait in the list for the page. It is the shell's drag-and-drop list
// (its insertion marker, its elements' chapter format).
#pragma once

#include "ReelcraftPages/PagesExport.h"

#include "ReelcraftShell/DnDListViews.h"
#include "ReelcraftShell/ExtendedItems.h"

#include "Mfc/AfxWin.h"
#include "Ux/Ux.h"
#include "Ux/UxControls.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Velmora {

class COleDataObject;
class COleDataSource;

// The capsule formats of the TV recorder's drags, read as little-endian 32-bit words.
enum class CapsuleDropKind { Tape, List, Multi, NotPlay };

class RLQPAGES_API RlqUxMovieEditChapterListViewElement : public RlqUxDnDListViewElement {
public:
    explicit RlqUxMovieEditChapterListViewElement(CLIPFORMAT chapterFormat);
    ~RlqUxMovieEditChapterListViewElement() override;

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    // A titler icon at (70, 50)-(86, 66) of the element, loaded from `node` when there is one, in place
    // of the one before.
    void SetTitlerIcon(CNodeData* node);
    RlqUxItemButtonEx* GetTitlerIcon() const { return m_titlerIcon; }

private:
    RlqUxItemButtonEx* m_titlerIcon = nullptr;
};

class RLQPAGES_API RlqUxMovieEditChapterListView : public RlqUxDnDListView {
public:
    static constexpr const char16_t* kCommandTarget = u"MovieEditChapterListView";
    static constexpr const char16_t* kChapterFormatName = kChapterElementFormat;

    RlqUxMovieEditChapterListView();
    ~RlqUxMovieEditChapterListView() override;

    void GetClassNames(std::vector<CString>& names) override;
    BOOL ExistClassName(LPCTSTR className) override;
    void OnCreateEnd() override;
    DROPEFFECT OnDragOver(COleDataObject* data, DWORD keyState, CPoint point) override;
    int OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override;
    bool OnIsOrderReplaceable() override { return true; }
    // Arranges the elements, then shows a combine button under each gap.
    void RefreshItems();

    CLIPFORMAT GetCapsuleFormat(CapsuleDropKind kind) const {
        return m_capsuleFormats[static_cast<size_t>(kind)];
    }
    const std::vector<uint32_t>& GetDroppedCapsules() const { return m_droppedCapsules; }
    const std::vector<CString>& GetDroppedFiles() const { return m_droppedFiles; }
    bool IsCombineVisible() const { return m_combineVisible; }
    CNodeData* GetTitlerIconNode() const { return m_titlerIconNode; }
    // The combine buttons made so far (shown or not); button j sits under the gap after element j.
    const std::vector<RlqUxItemButtonEx*>& GetCombineButtons() const { return m_combineButtons; }

    // The capsule ids of a drop of `kind` (`bytes` of `size`): one id for a single capsule; for a
    // multiple drop the count in word 0 and one 8-byte record per capsule from byte 8, as many as the
    // block holds whatever the count claims. Empty for a block too short for its first id.
    static std::vector<uint32_t> ReadCapsuleDrop(CapsuleDropKind kind, const void* bytes, size_t size);
    // Whether a dropped path is a movie the program takes: one the picture generator knows as a movie,
    // or a "dvr-ms", "wmv" or "asf" file; a file that cannot be opened is none.
    static bool IsDroppableMovie(const CString& path);

protected:
    CItemListViewElement* NewListElement() override;

private:
    void SendChapterCommand(LPCTSTR name, int index);
    bool ReadCapsules(COleDataObject* data);
    // What a drop of other data than the list's own chapters would do.
    DROPEFFECT DropEffectOf(COleDataObject* data);
    static std::vector<CString> ReadDroppedPaths(COleDataObject* data);

    std::vector<RlqUxItemButtonEx*> m_combineButtons;
    std::vector<uint32_t> m_droppedCapsules;
    std::vector<CString> m_droppedFiles;
    bool m_combineVisible = true;
    CLIPFORMAT m_capsuleFormats[4] = {0, 0, 0, 0};
    CNodeData* m_combineNode = nullptr;
    CNodeData* m_titlerIconNode = nullptr;
};

// Gives the program's item factory the chapter list and its element.
RLQPAGES_API void RegisterChapterListClasses();

} // namespace Velmora
