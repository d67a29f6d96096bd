// The names the picker registers at load, made in this unit's static initialisation and released when
// the library is unloaded.
#include "browser/PKRNames.h"

#include "UiRuntime/Messages.h"

namespace Velmora {
namespace {

struct LoadTimeNames {
    LoadTimeNames() {
        names.contentsSelectedOK = RegisterWindowMessageW(u"ContentsSelectedOK");
        names.contentsSelectedWindowDestroy = RegisterWindowMessageW(u"ContentsSelectedWindowDestroy");
        names.recorderInitialize = RegisterWindowMessageW(u"HBIFThread_Initialize");
        names.recorderInternal = RegisterWindowMessageW(u"HBIFThread_Internal");
        names.recorderProxy = RegisterWindowMessageW(u"HBIFThread_RKDBProxy");
        names.mediaDatabaseInternal = RegisterWindowMessageW(u"NlIFThread_Internal");
        names.fileGroupDescriptor = static_cast<uint16_t>(RegisterClipboardFormatW(u"FileGroupDescriptorW"));
        names.fileContents = static_cast<uint16_t>(RegisterClipboardFormatW(u"FileContents"));
        names.preferredDropEffect = static_cast<uint16_t>(RegisterClipboardFormatW(u"Preferred DropEffect"));
        names.shellIdList = static_cast<uint16_t>(RegisterClipboardFormatW(u"Shell IDList Array"));
        bool existed = false;
        sourceMutex.Create(u"Kovo Fotrel sched src FIO mutex", false, existed);
        cacheMutex.Create(u"Kovo Fotrel sched cas FIO mutex", false, existed);
    }

    PKRRegisteredNames names;
    Os::NamedMutex sourceMutex;
    Os::NamedMutex cacheMutex;
    PKRCategoryTerms terms;
};

LoadTimeNames g_loadTimeNames;

} // namespace

const char16_t* const kPKRIsoDateTimePatterns[4] = {u"YYYY-MM-DDThh:mm:ss.sss",
                                                    u"YYYY-MM-DDThh:mm:ss.sss+00:00", u"YYYY-MM-DDThh:mm:ss",
                                                    u"YYYY-MM-DDThh:mm:ss+00:00"};

const PKRRegisteredNames& PKRGetRegisteredNames() {
    return g_loadTimeNames.names;
}

Os::NamedMutex& PKRGetSourceFileMutex() {
    return g_loadTimeNames.sourceMutex;
}

Os::NamedMutex& PKRGetCacheFileMutex() {
    return g_loadTimeNames.cacheMutex;
}

const PKRCategoryTerms& PKRGetCategoryTerms() {
    return g_loadTimeNames.terms;
}

} // namespace Velmora
