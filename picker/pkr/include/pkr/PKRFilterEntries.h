// The entries with which a client says what the picker offers: file-type entries (a display name and
// the extensions it stands for) and MIME-type entries of the home-network media servers (a MIME type
// and the extension a downloaded item of it gets). Strings are kept as given.
#pragma once

#include "pkr/PkrExport.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Velmora {

class PKR_API PKRExtension {
public:
    PKRExtension() = default;
    PKRExtension(const char16_t* displayName, const std::list<const char16_t*>& extensions, int hide);
    PKRExtension(const std::u16string& displayName, const std::vector<std::u16string>& extensions, int hide);
    PKRExtension(const PKRExtension& other) = default;
    // Copies the other entry's name and flag and appends its extensions to the ones held (assigning to
    // an empty entry gives an exact copy).
    PKRExtension& operator=(const PKRExtension& other);
    virtual ~PKRExtension();

    int32_t SetDisplayName(const char16_t* displayName);
    int32_t SetDisplayName(const std::u16string& displayName);
    const std::u16string& GetDisplayName() const { return displayName_; }
    // Replaces the extensions.
    int32_t SetExtensions(const std::list<const char16_t*>& extensions);
    // Appends the extensions to those held.
    int32_t SetExtensions(const std::vector<std::u16string>& extensions);
    // Appends one extension; E_FAIL for null.
    int32_t AddExtensions(const char16_t* extension);
    int32_t AddExtensions(const std::u16string& extension);
    const std::vector<std::u16string>& GetExtensionList() const { return extensions_; }
    // 1: the file-type box shows the display name without the extensions.
    int32_t SetHideUIExtensions(int hide);
    int IsHideUIExtensions() const { return hide_; }

private:
    std::u16string displayName_;
    std::vector<std::u16string> extensions_;
    int hide_ = 0;
};

class PKR_API PKRMimeType {
public:
    PKRMimeType() = default;
    PKRMimeType(const char16_t* mimeType, const char16_t* extension);
    PKRMimeType(const std::u16string& mimeType, const std::u16string& extension);
    PKRMimeType(const PKRMimeType& other) = default;
    PKRMimeType& operator=(const PKRMimeType& other) = default;
    virtual ~PKRMimeType();

    int32_t SetMimeType(const char16_t* mimeType);
    int32_t SetMimeType(const std::u16string& mimeType);
    int32_t SetExtension(const char16_t* extension);
    int32_t SetExtension(const std::u16string& extension);
    const std::u16string& GetMimeType() const { return mimeType_; }
    const std::u16string& GetExtension() const { return extension_; }

private:
    std::u16string mimeType_;
    std::u16string extension_;
};

} // namespace Velmora
