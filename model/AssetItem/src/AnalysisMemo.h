// AnalysisMemo: what analysing a file found, kept for the process, so a file that has not changed is
// analysed once however many items register it (a project names one movie in many cuts).
#pragma once

#include "AssetItemCollaborators.h"

#include "Utility/LMediaFormat.h"
#include "Utility/LVideoTimeSpan.h"
#include "os/FileIdentity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace Velmora {

class LString;

using FileIdentity = Os::FileIdentity;

// The file's identity now; nothing when it cannot be read.
std::optional<FileIdentity> IdentityOf(const LString& path);

// Whom an analysis was for: the item's kind, the file and its identity, the video system and the
// probe in force then (tests put doubles in its place).
struct AnalysisKey {
    std::type_index kind;
    std::u16string path;
    FileIdentity identity;
    int videoSystem = 0;
    AssetProbeFactory probe = nullptr;
};

// A kept analysis: a copy of the format and the span it gives an item that has none, or nothing.
std::unique_ptr<LMediaFormat> KeptAnalysis(const AnalysisKey& key, LVideoTimeSpan& span);
void KeepAnalysis(const AnalysisKey& key, const LMediaFormat& format, const LVideoTimeSpan& span);

// Whether the media gate let the file in, when it was asked in the file's present state.
std::optional<bool> KeptAcceptance(const std::u16string& path, const FileIdentity& identity);
void KeepAcceptance(const std::u16string& path, const FileIdentity& identity, bool accepted);

} // namespace Velmora
