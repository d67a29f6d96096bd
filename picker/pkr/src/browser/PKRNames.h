// The picker's process-wide names and load-time state, made by the library's first use (any of the
// functions below): its window messages and clipboard formats (numbers of the user's atom table, so
// the host and every picker unit agree), the two named mutexes of the disk cache (per user), the
// process's locks, the system colours read once, three shared pictures, and the query terms of the
// integrated media database's category nodes.
#pragma once

#include "databases/PKRQueryTerm.h"

#include "TBaseU/TCriticalSection.h"
#include "TBaseU/TImage.h"
#include "UiRuntime/Handles.h"
#include "os/NamedMutex.h"

#include <cstdint>
#include <string>

namespace Velmora {

struct PKRRegisteredNames {
    // Window messages.
    uint32_t contentsSelectedOK = 0;            // "ContentsSelectedOK"
    uint32_t contentsSelectedWindowDestroy = 0; // "ContentsSelectedWindowDestroy"
    uint32_t recorderInitialize = 0;            // "HBIFThread_Initialize"
    uint32_t recorderInternal = 0;              // "HBIFThread_Internal"
    uint32_t recorderProxy = 0;                 // "HBIFThread_RKDBProxy"
    uint32_t mediaDatabaseInternal = 0;         // "NlIFThread_Internal"
    // Clipboard formats.
    uint16_t fileGroupDescriptor = 0; // "FileGroupDescriptorW"
    uint16_t fileContents = 0;        // "FileContents"
    uint16_t preferredDropEffect = 0; // "Preferred DropEffect"
    uint16_t shellIdList = 0;         // "Shell IDList Array"
};

// The names as registered (0 for one the atom table could not give).
const PKRRegisteredNames& PKRGetRegisteredNames();

// Held by the disk cache's worker around every job ("Kovo Fotrel sched src FIO mutex").
Os::NamedMutex& PKRGetSourceFileMutex();
// Created and closed only ("Kovo Fotrel sched cas FIO mutex").
Os::NamedMutex& PKRGetCacheFileMutex();

// The lock the disk cache directory enters.
TCriticalSection& PKRGetDiskCacheLock();
// The lock the databases layer's name functions hold while they run.
TCriticalSection& PKRGetDatabaseNamesLock();

// The system colours COLOR_BTNFACE, COLOR_3DLIGHT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW and
// COLOR_3DDKSHADOW, read once.
struct PKRSystemColours {
    COLORREF face = 0;
    COLORREF light = 0;
    COLORREF highlight = 0;
    COLORREF shadow = 0;
    COLORREF darkShadow = 0;
};
const PKRSystemColours& PKRGetSystemColours();

// Three empty pictures that drawing code shares (index 0 to 2); one thread, the UI's.
TImage& PKRGetSharedImage(int index);

// The terms of the category nodes: "LCDB:000" (the first two joined), "LCDB:300", "LCDB:302",
// "LCDB:303" and "LCDB:500".
struct PKRCategoryTerms {
    PKRCategoryTerms() = default;
    PKRCategoryTerms(const PKRCategoryTerms&) = delete; // the joined term points at its parts
    PKRCategoryTerms& operator=(const PKRCategoryTerms&) = delete;

    PKRQueryTerm recorderSource{203, u"contains", u"Wyra_Entertainment_Video_Recorder:"};
    PKRQueryTerm notRecording{104, u"=", 0};
    PKRQueryTerm kind300{223, u"=", 300};
    PKRQueryTerm kind302{223, u"=", 302};
    PKRQueryTerm kind303{223, u"=", 303};
    PKRQueryTerm kind500{223, u"=", 500};
    PKRQueryTerm category000{&recorderSource, &notRecording};
};
const PKRCategoryTerms& PKRGetCategoryTerms();

// The ISO-8601 patterns of the date-time functions, by their lengths 23, 29, 19 and 25.
extern const char16_t* const kPKRIsoDateTimePatterns[4];

} // namespace Velmora
