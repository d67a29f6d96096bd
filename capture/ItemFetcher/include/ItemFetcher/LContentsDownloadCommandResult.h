// LContentsDownloadCommandResult: the downloader's report on one item to its observers.
#pragma once

#include "Utility/LImportItemResult.h"

namespace Velmora {

// What one report says of the downloaded item.
using ILContentsDownloadObservable = ILImportItemObservable;

// The command id of the downloader's reports.
constexpr LCommandId CONTENTS_DOWNLOAD_COMMAND = static_cast<LCommandId>(15000);

class LContentsDownloadCommandResult final : public LImportItemResult {
public:
    LContentsDownloadCommandResult() : LImportItemResult(CONTENTS_DOWNLOAD_COMMAND) {}
};

} // namespace Velmora
