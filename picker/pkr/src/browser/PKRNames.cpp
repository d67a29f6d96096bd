// The names the picker registers, made by the library's first use and released when it is unloaded.
// Not in static initialisation: that runs before the host has set up its environment (the per-user
// folder of the atom table and the mutexes), and before the UI runtime's own statics are certain to
// exist.
#include "browser/PKRNames.h"

#include "UiRuntime/Messages.h"
#include "UiRuntime/Metrics.h"

#include <algorithm>

namespace Velmora {
namespace {

// Everything process-wide sits in this one object. Its members are built first, in declaration
// order, and the constructor body then registers the names, creates the two mutexes and reads the
// colours. The accessors below hand out references into it, so the first call to any of them runs
// all of that at once.
struct LoadTimeNames {
    LoadTimeNames() {
        names.contentsSelectedOK = RegisterWindowMessageW(u"ContentsSelectedOK");
        names.contentsSelectedWindowDestroy = RegisterWindowMessageW(u"ContentsSelectedWindowDestroy");
        names.recorderInitialize = RegisterWindowMessageW(u"HBIFThread_Initialize");
        names.recorderInternal = RegisterWindowMessageW(u"HBIFThread_Internal");
        names.recorderProxy = RegisterWindowMessageW(u"HBIFThread_RKDBProxy");
        names.mediaDatabaseInternal = RegisterWindowMessageW(u"NlIFThread_Internal");
        // Registered format numbers lie between 0xC000 and 0xFFFF, so the cast to 16 bits loses
        // nothing, and a failed registration stays 0.
        names.fileGroupDescriptor = static_cast<uint16_t>(RegisterClipboardFormatW(u"FileGroupDescriptorW"));
        names.fileContents = static_cast<uint16_t>(RegisterClipboardFormatW(u"FileContents"));
        names.preferredDropEffect = static_cast<uint16_t>(RegisterClipboardFormatW(u"Preferred DropEffect"));
        names.shellIdList = static_cast<uint16_t>(RegisterClipboardFormatW(u"Shell IDList Array"));
        bool existed = false;
        sourceMutex.Create(u"Kovo Fotrel sched src FIO mutex", false, existed);
        cacheMutex.Create(u"Kovo Fotrel sched cas FIO mutex", false, existed);
        colours.face = GetSysColor(COLOR_BTNFACE);
        colours.light = GetSysColor(COLOR_3DLIGHT);
        colours.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
        colours.shadow = GetSysColor(COLOR_BTNSHADOW);
        colours.darkShadow = GetSysColor(COLOR_3DDKSHADOW);
    }

    PKRRegisteredNames names;
    Os::NamedMutex sourceMutex;
    Os::NamedMutex cacheMutex;
    // Holds a term that points at its sibling terms, which works because this object never moves
    // once built.
    PKRCategoryTerms terms;
    TCriticalSection diskCacheLock;
    TCriticalSection databaseNamesLock;
    PKRSystemColours colours;
    TImage images[3];
};

LoadTimeNames& Names() {
    // The language builds a local static once even when threads race here. The constructor must
    // not call the accessors below, as re-entering this initialisation is undefined.
    static LoadTimeNames names;
    return names;
}

} // namespace

// Odd indexes are the preceding pattern with an offset added. These are plain literals, usable
// without building the object above.
const char16_t* const kPKRIsoDateTimePatterns[4] = {u"YYYY-MM-DDThh:mm:ss.sss",
                                                    u"YYYY-MM-DDThh:mm:ss.sss+00:00", u"YYYY-MM-DDThh:mm:ss",
                                                    u"YYYY-MM-DDThh:mm:ss+00:00"};

const PKRRegisteredNames& PKRGetRegisteredNames() {
    return Names().names;
}

Os::NamedMutex& PKRGetSourceFileMutex() {
    return Names().sourceMutex;
}

Os::NamedMutex& PKRGetCacheFileMutex() {
    return Names().cacheMutex;
}

// Returns the lock without entering it; entering and leaving are up to the caller.
TCriticalSection& PKRGetDiskCacheLock() {
    return Names().diskCacheLock;
}

TCriticalSection& PKRGetDatabaseNamesLock() {
    return Names().databaseNamesLock;
}

const PKRSystemColours& PKRGetSystemColours() {
    return Names().colours;
}

TImage& PKRGetSharedImage(int index) {
    // An index outside the array is pulled to its nearest end: -1 gives picture 0 and 7 gives
    // picture 2. The upper bound must follow the array's size.
    return Names().images[std::clamp(index, 0, 2)];
}

const PKRCategoryTerms& PKRGetCategoryTerms() {
    return Names().terms;
}

} // namespace Velmora
