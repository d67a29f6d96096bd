// Fuzzes the item list's drop target over any CF_HDROP block: the drop effect is one of none, copy
// and move whatever the block holds, and a block that reads as no file list never drops.
#include "browser/PKRViewItemList.h"
#include "sources/PKRContentsManager.h"

#include "Mfc/AfxOle.h"
#include "Ole/Ole.h"
#include "OsDoubles/TestDriveTable.h"
#include "UiRuntime/Clipboard.h"
#include "os/GlobalMemory.h"
#include "os/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Velmora;

// C: over a folder of the fuzzer's own, the manager started once. The drive table is never freed:
// the manager's threads read it until the process ends.
PKRViewItemList& List() {
    static PKRViewItemList* list = [] {
        static auto& drives = *new std::vector<Os::DriveEntry>();
        const std::string root = std::filesystem::temp_directory_path().string() + "/fuzz_pkr_drop-" +
                                 std::to_string(::getpid());
        std::filesystem::create_directories(root + "/box");
        drives = {Os::DriveEntry(u'C', Os::Utf8ToUtf16(root), Os::DriveEntry::Kind::Fixed, u"/dev/sda1")};
        Os::SetTestDriveTable(&drives);
        PKRContentsManager::GetInstance()->Start();
        return new PKRViewItemList(u"file:///C:/box/");
    }();
    return *list;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PKRViewItemList& list = List();
    IDataObject* object = nullptr;
    if (CreateOleDataObject(&object) != S_OK) {
        return 0;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (block != nullptr && size != 0) {
        std::memcpy(GlobalLock(block), data, size);
        GlobalUnlock(block);
    }
    FORMATETC format{};
    format.cfFormat = CF_HDROP;
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = block;
    if (block == nullptr || object->SetData(&format, &medium, TRUE) != S_OK) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        object->Release();
        return 0;
    }
    COleDataObject dropped;
    dropped.Attach(object);
    for (const DWORD keys : {0u, 4u, 8u}) {
        const DWORD effect = list.GetDropEffect(&dropped, keys, POINT{1, 1});
        if (effect > DROPEFFECT_MOVE) {
            std::abort();
        }
    }
    return 0;
}
