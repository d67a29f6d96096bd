// The item list as a drag source and a drop target: what a drag offers by the drag-and-drop policy,
// the file list and ID-list array blocks, and drops and pastes into the list's folder through the
// shell's file operation.
#include "browser/PKRViewItemList.h"

#include "browser/PKRNames.h"
#include "sources/PKRContentsManager.h"
#include "sources/PKRPath.h"
#include "sources/PKRText.h"
#include "sources/PKRUrl.h"

#include "Mfc/AfxOle.h"
#include "Shell/Shell.h"
#include "TBaseUShell/TShellFolder.h"
#include "UiRuntime/Clipboard.h"
#include "UiRuntime/Input.h"
#include "UiRuntime/Messages.h"
#include "os/GlobalMemory.h"

#include <cstring>
#include <vector>

namespace Velmora {

namespace {

// A moveable block of `bytes`.
HGLOBAL BlockOf(const std::vector<uint8_t>& bytes) {
    // The result is null on failure and otherwise unlocked, ready to be handed to the data source,
    // which then owns it. The callers pass at least a header, so the size is never zero.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
    void* at = block ? GlobalLock(block) : nullptr;
    if (at == nullptr) {
        // A block that was allocated but could not be locked is freed here, since the caller sees
        // only null and could not free it.
        if (block) {
            GlobalFree(block);
        }
        return nullptr;
    }
    std::memcpy(at, bytes.data(), bytes.size());
    GlobalUnlock(block);
    return block;
}

// Writes the low byte first, as the shell's structures need: 400 becomes 90 01 00 00.
void Append32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

// The file list layout: the 20-byte header (list at 20, point 400, 400, non-client and wide flags
// set), each entry in UTF-16 with its zero, then one zero more.
std::vector<uint8_t> FileListBytes(const std::vector<std::u16string>& entries) {
    std::vector<uint8_t> out;
    Append32(out, 20);
    Append32(out, 400);
    Append32(out, 400);
    Append32(out, 1);
    Append32(out, 1);
    // The entry "C:\a" takes 8 bytes and 2 for its zero; with the header and the closing zero the
    // block is 32 bytes long. The same layout carries URLs for the picker's own formats.
    for (const std::u16string& entry : entries) {
        for (const char16_t unit : entry) {
            out.push_back(static_cast<uint8_t>(unit & 0xFF));
            out.push_back(static_cast<uint8_t>(unit >> 8));
        }
        out.push_back(0);
        out.push_back(0);
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

// The shell's ID-list array: the count, one offset per list and one for the parent (an empty list
// and a zero byte), then each path's absolute list. A path without a list keeps no offset.
std::vector<uint8_t> IdListArrayBytes(const std::vector<std::u16string>& paths) {
    std::vector<std::vector<uint8_t>> lists;
    for (const std::u16string& path : paths) {
        const TShellFolder item(path.c_str());
        // The list belongs to the TShellFolder, which ends with this turn of the loop, so its
        // bytes are copied out.
        if (const UINT size = item.GetIDListSize(); size != 0) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(item.GetIDList());
            lists.emplace_back(bytes, bytes + size);
        }
    }
    const uint32_t count = static_cast<uint32_t>(lists.size());
    std::vector<uint8_t> out;
    Append32(out, count);
    // The header is the count, the parent's offset and one offset per list, four bytes each. For
    // two lists of 30 and 50 bytes the parent lies at 16, the first list at 19, the second at 49,
    // and the block ends at 99.
    uint32_t offset = 8 + 4 * count;
    Append32(out, offset);
    offset += 3;
    for (const std::vector<uint8_t>& list : lists) {
        Append32(out, offset);
        offset += static_cast<uint32_t>(list.size());
    }
    // These three bytes are the gap added to the offset above: a two-byte list terminator as the
    // empty parent and one byte of padding. Changing one without the other would shift every list.
    out.insert(out.end(), {0, 0, 0});
    for (const std::vector<uint8_t>& list : lists) {
        out.insert(out.end(), list.begin(), list.end());
    }
    return out;
}

// The dropped paths of a CF_HDROP block, in the picker's form where a drive holds them.
std::vector<std::u16string> DroppedPaths(COleDataObject* data) {
    std::vector<std::u16string> paths;
    HGLOBAL block = data ? data->GetGlobalData(CF_HDROP) : nullptr;
    if (block == nullptr) {
        return paths;
    }
    const void* bytes = GlobalLock(block);
    std::vector<std::u16string> read;
    if (bytes != nullptr && ReadDropFiles(bytes, GlobalSize(block), read)) {
        for (std::u16string& path : read) {
            // A leading slash marks a native path, which is converted; any other path is kept as
            // it came.
            paths.push_back(!path.empty() && path[0] == u'/' ? PKRFromNativePath(path) : path);
        }
    }
    if (bytes != nullptr) {
        GlobalUnlock(block);
    }
    // GetGlobalData hands the block to its caller, so it is freed here once the paths have been
    // copied out.
    GlobalFree(block);
    return paths;
}

// The text before the first colon, "C" for "C:\a". A path without a colon gives an empty string,
// which GetDropEffect does not accept as a matching drive.
std::u16string DriveOf(const std::u16string& path) {
    const size_t colon = path.find(u':');
    return colon == std::u16string::npos ? std::u16string() : path.substr(0, colon);
}

} // namespace

std::u16string PKRViewItemList::DropFolder() const {
    std::u16string path;
    // An empty result means the URL names no folder; DropFiles and GetDropEffect both refuse in
    // that case.
    if (!PKRContentsManager::GetInstance()->ExplorerUrlToPath(&path, url_.c_str()) || path.empty()) {
        return {};
    }
    if (path.back() != u'\\' && path.back() != u'/') {
        // The added separator follows the path's own style: "/home/me" gets a slash, "C:\Pics" a
        // backslash.
        path += path.front() == u'/' ? u'/' : u'\\';
    }
    return path;
}

bool PKRViewItemList::FillDragData(PKRViewItemArray* items, PKRViewItemArray* all, COleDataSource* source) {
    PKRContentsManager* manager = PKRContentsManager::GetInstance();
    const uint32_t policy = manager->GetDragAndDropPolicy();
    if (policy == 0) {
        return false;
    }
    manager->ClearSelectedUrls();
    if (items == nullptr || all == nullptr || source == nullptr) {
        return false;
    }
    std::vector<std::u16string> paths, server, recorder, network;
    // Counts the items that may be dragged. It is compared with the full count after the loop,
    // because a drag is offered whole or not at all.
    size_t accepted = 0;
    for (size_t i = 0; i < items->GetCount(); ++i) {
        const PKRPropertySet* properties = items->At(i)->GetProperties();
        if (properties == nullptr || properties->GetBool(PKRPropertyId::Locked)) {
            continue;
        }
        const char16_t* url = properties->GetValueAsText(PKRPropertyId::ContentsUrl);
        manager->AddSelectedUrl(url);
        const std::u16string urlText(PKRView(url));
        const char16_t* path = properties->GetValueAsText(PKRPropertyId::Location);
        switch (PKRGetSourceKind(url)) {
        case PKRSourceKindExplorer:
        case PKRSourceKindCamera:
        case PKRSourceKindMediaCenter: {
            // Each of these kinds has its own policy bit: with policy 0x41, Explorer and
            // MediaCenter items pass and Camera items do not. They are offered as files, so an
            // item without a path is not accepted either.
            const uint32_t bit = PKRGetSourceKind(url) == PKRSourceKindExplorer ? 0x01
                                 : PKRGetSourceKind(url) == PKRSourceKindCamera ? 0x02
                                                                                : 0x40;
            if ((policy & bit) != 0 && path != nullptr && *path != 0) {
                paths.emplace_back(path);
                ++accepted;
            }
            break;
        }
        case PKRSourceKindMediaServer:
            // Either of the two bits is enough here.
            if ((policy & 0x0C) != 0) {
                server.push_back(urlText);
                ++accepted;
            }
            break;
        case PKRSourceKindRecorder:
            if ((policy & 0x10) != 0) {
                recorder.push_back(urlText);
                ++accepted;
            }
            break;
        case PKRSourceKindNetworkRecorder:
        case PKRSourceKindDvd:
            // Both kinds go into the same list, but each is tested against its own bit.
            if ((policy & (PKRGetSourceKind(url) == PKRSourceKindDvd ? 0x80u : 0x20u)) != 0) {
                network.push_back(urlText);
                ++accepted;
            }
            break;
        default:
            break;
        }
    }
    // One locked or disallowed item refuses the drag: with three items and one locked, 2 < 3. The
    // test comes before any data is cached, so a refused drag puts nothing into the source.
    if (accepted < items->GetCount()) {
        return false;
    }
    if (!paths.empty()) {
        // The same files are offered twice, as plain paths and as shell ID lists, so a target can
        // take whichever form it understands.
        source->CacheGlobalData(CF_HDROP, BlockOf(FileListBytes(paths)));
        source->CacheGlobalData(PKRGetRegisteredNames().shellIdList, BlockOf(IdListArrayBytes(paths)));
    }
    const std::pair<const char16_t*, const std::vector<std::u16string>*> urlLists[] = {
        {u"PKR-CBFormat-Orbel", &server},
        {u"PKR-CBFormat-Harbora", &recorder},
        {u"PKR-CBFormat-NVRC", &network}};
    for (const auto& [name, list] : urlLists) {
        if (!list->empty()) {
            // Registering a name that exists returns the existing format number, so another
            // process that registers the same name gets the same format.
            source->CacheGlobalData(static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name)),
                                    BlockOf(FileListBytes(*list)));
        }
    }
    return true;
}

DWORD PKRViewItemList::BeginDrag(PKRViewItemArray* items, PKRViewItemArray* all, COleDataSource* source,
                                 UINT /*format*/) {
    if (!FillDragData(items, all, source)) {
        return 0;
    }
    // Only copying is offered, so a target cannot turn the drag into a move of the files.
    return source->DoDragDrop(DROPEFFECT_COPY);
}

int PKRViewItemList::DropFiles(COleDataObject* data, DWORD effect, DWORD /*effect2*/, POINT /*point*/,
                               int* handled) {
    if (handled != nullptr) {
        *handled = 0;
    }
    // The effect must be exactly copy or move; a combination of both is refused, since one
    // operation has to be chosen below.
    if (data == nullptr || (effect != DROPEFFECT_COPY && effect != DROPEFFECT_MOVE) ||
        !data->IsDataAvailable(CF_HDROP)) {
        return 0;
    }
    // Only into the folder the list's URL names.
    const std::u16string folder = DropFolder();
    const std::vector<std::u16string> paths = DroppedPaths(data);
    if (folder.empty() || paths.empty()) {
        return 0;
    }
    // The shell takes the sources as one string, each path closed by a zero and the list by one
    // more: "a", 0, "b", 0, 0. The operation only points at the two strings, so both must live
    // until the call returns.
    std::u16string from;
    for (const std::u16string& path : paths) {
        from += path;
        from += u'\0';
    }
    from += u'\0';
    std::u16string to = folder;
    to += u'\0';
    to += u'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = effect == DROPEFFECT_MOVE ? FO_MOVE : FO_COPY;
    operation.pFrom = from.c_str();
    operation.pTo = to.c_str();
    if (effect == DROPEFFECT_COPY) {
        // A file lying directly in the folder is copied beside itself under a new name.
        std::u16string first = paths.front();
        // The first path decides for the whole drop. Either comparison is enough: equal text
        // without regard to case, or PKRIsSamePath.
        std::u16string firstFolder;
        PKRGetFolderOfPath(firstFolder, first.c_str());
        if (PKREqualNoCase(firstFolder, folder) || PKRIsSamePath(firstFolder.c_str(), folder.c_str())) {
            operation.fFlags = FOF_RENAMEONCOLLISION;
        }
    }
    SHFileOperationW(&operation);
    return 0;
}

DWORD PKRViewItemList::GetDropEffect(COleDataObject* data, DWORD keys, POINT /*point*/) {
    if (data == nullptr || !data->IsDataAvailable(CF_HDROP)) {
        return DROPEFFECT_NONE;
    }
    const std::u16string folder = DropFolder();
    if (folder.empty()) {
        return DROPEFFECT_NONE; // the list's URL has no folder to drop into
    }
    // The loop goes on only while paths lie on the folder's drive. For the folder D:\Pics,
    // D:\Other\a gives a move and the next path is looked at; C:\b then gives a copy and ends the
    // loop.
    DWORD result = DROPEFFECT_NONE;
    for (const std::u16string& path : DroppedPaths(data)) {
        std::u16string itsFolder;
        PKRGetFolderOfPath(itsFolder, path.c_str());
        if (PKREqualNoCase(itsFolder, folder) || PKRIsSamePath(itsFolder.c_str(), folder.c_str())) {
            result = DROPEFFECT_NONE; // nothing to do unless a key asks for it (Ctrl: a copy beside)
            break;
        }
        if (!DriveOf(path).empty() && PKREqualNoCase(DriveOf(path), DriveOf(folder))) {
            result = DROPEFFECT_MOVE;
            continue;
        }
        result = DROPEFFECT_COPY;
        break;
    }
    // The keys override whatever the paths suggested, even no effect. Ctrl is tested last, so with
    // both keys held the result is a copy.
    if (keys & MK_SHIFT) {
        result = DROPEFFECT_MOVE;
    }
    if (keys & MK_CONTROL) {
        result = DROPEFFECT_COPY;
    }
    return result;
}

bool PKRViewItemList::CanPaste() {
    return IsClipboardFormatAvailable(CF_HDROP) || IsClipboardFormatAvailable(CF_DIB);
}

void PKRViewItemList::Paste(int /*unused*/) {
    COleDataObject data;
    if (!data.AttachClipboard()) {
        return;
    }
    DWORD effect = DROPEFFECT_COPY;
    const uint16_t preferred = PKRGetRegisteredNames().preferredDropEffect;
    if (preferred != 0 && data.IsDataAvailable(preferred)) {
        HGLOBAL block = data.GetGlobalData(preferred);
        const auto* bytes = block ? static_cast<const uint8_t*>(GlobalLock(block)) : nullptr;
        // The move bit sits in the first byte of the stored effect. A cut stores 2, which has the
        // bit; the usual copy value 5 does not and leaves the default. The size is checked so an
        // empty block is not read.
        if (bytes != nullptr && GlobalSize(block) > 0 && (bytes[0] & DROPEFFECT_MOVE) != 0) {
            effect = DROPEFFECT_MOVE;
        }
        if (bytes != nullptr) {
            GlobalUnlock(block);
        }
        if (block) {
            GlobalFree(block);
        }
    }
    // DropFiles ignores the point and accepts a null result pointer, so a paste can use the same
    // path as a drop.
    DropFiles(&data, effect, effect, POINT{-1000, -1000}, nullptr);
    // The data object lets go of the clipboard before it is opened and emptied below.
    data.Release();
    // After a cut the listed files are to be found in the new folder, so the clipboard is emptied
    // and the old list cannot be pasted again. A copy stays available for further pastes.
    if (effect == DROPEFFECT_MOVE && OpenClipboard(HWND())) {
        EmptyClipboard();
        CloseClipboard();
    }
}

} // namespace Velmora
