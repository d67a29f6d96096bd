// ILReader: the abstract reader of a structured file.
#pragma once

#include "CoreKit/CoreKitExport.h"

namespace Velmora {

class LString;
class LXmlFileReader;

// A reader of a structured file. An implementation owns what it has opened; the interface holds no
// data. A reader belongs to the thread that opened it.
class COREKIT_API ILReader {
public:
    virtual ~ILReader();

    // Opens and loads `path`; throws a FileErrorException of the family when it cannot.
    virtual void Open(const LString& path) = 0;
    // Opens the path remembered by the last successful Open(path) again.
    virtual void Open() = 0;
    // Drops the loaded file; the reader can be opened again.
    virtual void Close() = 0;
    // The XML reader behind this interface.
    virtual LXmlFileReader* GetXmlFileReader() = 0;

protected:
    ILReader() = default;
    ILReader(const ILReader&) = default;
    ILReader& operator=(const ILReader&) = default;
};

} // namespace Velmora
