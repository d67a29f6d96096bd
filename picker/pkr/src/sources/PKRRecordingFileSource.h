// The recorded-TV source ("mcertv"): the recording folders the machine names, and in them the
// "*.dvr-ms" recordings (with their titles, sizes and lengths) and the sub-folders.
#pragma once

#include "sources/PKRExplorerSource.h"

namespace Velmora {

class PKRRecordingFileSource : public PKRRootedFileSource {
public:
    explicit PKRRecordingFileSource(uint32_t contentsType);

    HRESULT GetChildren(std::list<std::u16string>* urls, const char16_t* url) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;

    // The folder watcher and a watch on every recording folder; false when the machine names no
    // recording folders (the key is missing) or the watcher cannot be made.
    bool Start() override;
    const char16_t* GetRootUrl() override;
};

} // namespace Velmora
