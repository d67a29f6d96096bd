// LXmlFileReader: reads a whole XML file into memory and walks its elements with a cursor.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/ILReader.h"
#include "CoreKit/LString.h"

#include <memory>

namespace Velmora {

class MsXmlFileReader;

// Loads the complete file on Open and walks it with a cursor: a current node (the document or an
// element), the list of elements that the last start-element call found, and a stack of saved
// positions that ReadEndElement returns to.
//
// The file is parsed without network access, without entity substitution and without loading any
// DTD: an entity reference in an attribute value is read back as written ("&name;").
//
// Failures of Open: FileOpenErrorException "MsXmlFileReader::checkReadable" for a missing file,
// FileErrorException "MsXmlFileReader::checkReadable" for one that cannot be opened for reading,
// FileReadErrorException "MsXmlFileReader::loadXml" for one that is not well-formed and
// FileOpenErrorException "MsXmlFileReader::loadXml" when reading it fails otherwise. A failed Open
// leaves the reader as it was. The cursor operations that need a document throw
// IllegalStateException when the reader is not open.
//
// Not copyable; one thread at a time.
class COREKIT_API LXmlFileReader : public ILReader {
public:
    LXmlFileReader();
    // Opens `path` at once; a failure passes to the caller and nothing is left open.
    explicit LXmlFileReader(const LString& path);
    ~LXmlFileReader() override;

    LXmlFileReader(const LXmlFileReader&) = delete;
    LXmlFileReader& operator=(const LXmlFileReader&) = delete;

    void Open(const LString& path) override;
    void Open() override;
    void Close() override;
    LXmlFileReader* GetXmlFileReader() override;

    // Finds the elements named `tag` ("*": every element) below the current node in document order;
    // when there is one, saves the position, makes the list current and its first element the
    // current node. False, and nothing changes, when there is none.
    bool ReadStartElement(const LString& tag);
    // The same among the direct children of the current element only; false on the document.
    bool ReadStartElementOnlyChild(const LString& tag);
    // Returns to the most recently saved position; false when none is saved.
    bool ReadEndElement();
    // The value of attribute `name` of the current element; false, and `value` unchanged, when the
    // attribute is missing or the current node is not an element.
    bool ReadAttributeString(const LString& name, LString& value);
    // Reads nothing; always false.
    bool ReadString(LString& text);
    // Steps through the current element list; false, and the position unchanged, past its ends or
    // without a list.
    bool MoveToNextElement();
    bool MoveToPreviousElement();
    // Makes current the first element of the current list whose attribute `name` equals `value`
    // (case-sensitive). An element without the attribute is compared with the value of the last
    // element before it that carried it, so a search for "" matches it when none did.
    bool MoveToElementContains(const LString& name, const LString& value);
    // The number of elements named `tag` below the current node.
    unsigned long GetElementCount(const LString& tag);
    // Empties `name`, then puts the current element's tag into it; false when the current node is
    // not an element.
    bool GetElementName(LString& name);

private:
    std::unique_ptr<MsXmlFileReader> impl_;
};

} // namespace Velmora
