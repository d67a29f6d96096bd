// ILWriter: the abstract writer of a structured file.
#pragma once

#include "CoreKit/CoreKitExport.h"

namespace Velmora {

class LString;
class LXmlFileWriter;

// A writer of a structured file. An implementation owns the document it builds; the interface holds
// no data. A writer belongs to the thread that opened it.
class COREKIT_API ILWriter {
public:
    virtual ~ILWriter();

    // Starts a new document for `path`; throws a FileErrorException of the family when the path
    // cannot be written.
    virtual void Open(const LString& path) = 0;
    // The same for the path remembered by the last successful Open(path).
    virtual void Open() = 0;
    // Saves the document and releases it.
    virtual void Close() = 0;
    // Adds text at the current place of the document.
    virtual ILWriter& Write(const LString& text) = 0;
    // Raw bytes; the XML writer ignores them.
    virtual ILWriter& Write(const char* data, unsigned int length) = 0;
    // Saves the document to its path.
    virtual void Flush() = 0;
    // The XML writer behind this interface.
    virtual LXmlFileWriter* GetXmlFileWriter() = 0;

protected:
    ILWriter() = default;
    ILWriter(const ILWriter&) = default;
    ILWriter& operator=(const ILWriter&) = default;
};

} // namespace Velmora
