// LXmlFileWriter: builds an XML document element by element in memory and saves it whole.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/ILWriter.h"
#include "CoreKit/LString.h"

#include <memory>
#include <string>

namespace Velmora {

class MsXmlFileWriter;

// Builds the tree in memory; nothing reaches the disk before Flush, Close or destruction. A save
// writes, in UTF-8, the declaration `<?xml version="1.0"?>` and CR LF, then the element tree exactly
// as written (attributes in the order first set, `<Name/>` for an element without children, no
// whitespace of its own) and CR LF. Markup characters are escaped; tab, line feed and carriage return
// in attribute values and carriage return in text are written as character references so that they
// read back unchanged; a character that XML cannot carry becomes U+FFFD.
//
// The document goes to a new file in the same folder, which is renamed over the old one, so a failed
// save leaves the old file whole. Save failures, all "LXmlFileWriter::save": FileErrorException for a
// refused or failed write, OutOfMemoryException, FileWriteErrorException for an invalid argument.
//
// Open fails with FileErrorException "MsXmlFileWriter::checkWritable" when the file exists and is
// read-only, FileOpenErrorException "MsXmlFileWriter::checkWritable" when its folder is missing or
// no file can be made there.
//
// Not copyable; one thread at a time.
class COREKIT_API LXmlFileWriter : public ILWriter {
public:
    LXmlFileWriter();
    // Opens `path` at once; a failure passes to the caller and nothing is left open.
    explicit LXmlFileWriter(const LString& path);
    // Saves (every exception swallowed) and releases the document.
    ~LXmlFileWriter() override;

    LXmlFileWriter(const LXmlFileWriter&) = delete;
    LXmlFileWriter& operator=(const LXmlFileWriter&) = delete;

    // Starts a new document for `path`; an unsaved earlier document is dropped.
    void Open(const LString& path) override;
    void Open() override;
    // Flush, then releases the document.
    void Close() override;
    // Closes every open element but the outermost one, which becomes current, then saves.
    // IllegalStateException "MsXmlFileWriter::save" without a document.
    void Flush() override;
    // Drops the document unsaved (the file on disk stays as it was); harmless without one.
    void Discard();
    // The bytes a save would write now, after closing the open elements as Flush does; nothing is
    // saved. For a working file that a crash may lose, written without a save's wait for the disk.
    // IllegalStateException "MsXmlFileWriter::save" without a document.
    std::string Document();

    // Appends element `tag` to the current node and makes it current. IllegalStateException
    // "MsXmlFileWriter::createElement" without a document; a tag that is not an XML name is logged and
    // ignored; a second top-level element is refused with FileWriteErrorException
    // "MsXmlFileWriter::appendElement".
    LXmlFileWriter& WriteStartElement(const LString& tag);
    // Makes the node current again that was current before the innermost open element.
    // IllegalStateException "MsXmlFileWriter::popCurrentNode" when no element is open.
    LXmlFileWriter& WriteEndElement();
    // Sets (or replaces, keeping its place) an attribute of the current element.
    // IllegalStateException "MsXmlFileWriter::WriteAttributeString" on the document;
    // OutOfMemoryException "MsXmlFileWriter::WriteAttributeString" for a name that is not an XML name.
    LXmlFileWriter& WriteAttributeString(const LString& name, const LString& value);
    // Appends a text node to the current element. IllegalStateException "MsXmlFileWriter::createText"
    // without a document; FileWriteErrorException "MsXmlFileWriter::appendElement" on the document.
    LXmlFileWriter& Write(const LString& text) override;
    LXmlFileWriter& WriteString(const LString& text);
    // Does nothing.
    LXmlFileWriter& Write(const char* data, unsigned int length) override;
    LXmlFileWriter* GetXmlFileWriter() override;

private:
    std::unique_ptr<MsXmlFileWriter> impl_;
};

} // namespace Velmora
