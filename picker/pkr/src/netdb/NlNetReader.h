// The readers of the home network's trees: `NlServerReader` answers qs:// URLs and `NlNovrecReader`
// nvrc:/// ones, through the network root: the object a URL names, the root's filters (the
// recorder's reader also its visible kinds), properties, child loads, pictures, copies and access.
#pragma once

#include "nlcdb/NlContentReader.h"
#include "recorder/HBIFReader.h"

#include <memory>

namespace Velmora {

class NlDBObject;
class PKRNetRootObject;

class NlNetReader : public PKRReader {
public:
    NlNetReader(PKRListener listener, int32_t sourceNumber, PKRNetRootObject* root, bool recorder);
    ~NlNetReader() override;

    // A container's children cleared and loaded again (PKR_E_NOTLOADABLE for anything else).
    HRESULT LoadChildren(const char16_t* url) override;
    HRESULT ReportLoadStopped(const char16_t* url) override;
    HRESULT GetPropertiesOfList(std::list<PKRPropertySet>* sets,
                                const std::list<std::u16string>* urls) override;
    HRESULT GetProperties(PKRPropertySet* set, const char16_t* url) override;
    HRESULT GetPropertyValues(std::list<std::u16string>* values, int32_t id, const char16_t* url) override;
    // 0x8F000003 fetches the picture first (a photo file's content, another object's picture).
    HRESULT GetPropertyText(std::u16string* text, int32_t id, const char16_t* url) override;
    // Copies resource `index` of the item with its access password: 1, or 0.
    int CopyContents(const char16_t* destination, const char16_t* url, int32_t index) override;
    HRESULT Reserved(int32_t, int32_t) override { return S_OK; }
    int CopyCancel() override;
    int CheckItem(const char16_t* url) override;
    // The object's access with the password and the note, checked at once.
    HRESULT SetItemTexts(const char16_t* url, const char16_t* password, const char16_t* note) override;

private:
    NlDBObject* Resolve(const char16_t* url) const;
    bool Passes(NlDBObject* object) const;

    PKRNetRootObject* root_;
    bool recorder_;
    std::unique_ptr<NlContentReader> content_;
};

class NlServerReader : public NlNetReader {
public:
    NlServerReader(PKRListener listener, int32_t sourceNumber, PKRNetRootObject* root)
        : NlNetReader(std::move(listener), sourceNumber, root, false) {}
};

class NlNovrecReader : public NlNetReader {
public:
    NlNovrecReader(PKRListener listener, int32_t sourceNumber, PKRNetRootObject* root)
        : NlNetReader(std::move(listener), sourceNumber, root, true) {}
};

} // namespace Velmora
