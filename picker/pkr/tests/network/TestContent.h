// A media server's object of the test's (or the fuzzer's): its content type and its properties by
// name, each with its values; play and download are allowed.
#pragma once

#include "NetDevHub/CVcContentBaseObject.h"

#include <map>
#include <string>
#include <vector>

namespace Velmora {

class TestContent : public CVcContentBaseObject {
public:
    explicit TestContent(int32_t contentType = 0) : type(contentType) {}
    std::map<std::u16string, std::vector<std::u16string>> values;
    // Handed out by GetContentType as it stands, so a test may change it after construction.
    int32_t type;

    // A name with several values yields its first one.
    int32_t GetPropertyByName(const char16_t* name, VcWString& text) override {
        return GetPropertyByNameAndIndex(name, 0, text);
    }
    int32_t GetContentType(int32_t& out) override {
        out = type;
        return VC_OK;
    }
    // There are no children: the methods for them fail with a state error and leave their outputs
    // untouched.
    int32_t PrepareChildren(int32_t, const char16_t*) override { return VC_E_STATE; }
    int32_t GetChildCount(int32_t&) override { return VC_E_STATE; }
    int32_t GetChild(int32_t, CVcContentBaseObject**) override { return VC_E_STATE; }
    int32_t RegisterLiveStreamCallback(VcLiveStreamCallback, void*) override { return VC_E_STATE; }
    CVcExternalInputObject* AsExternalInput() override { return nullptr; }
    // An unknown name is no error here: the count is 0 and the call succeeds.
    // GetPropertyByNameAndIndex answers the same name with VC_E_NOT_FOUND.
    int32_t GetNubmerOfPropertyByName(const char16_t* name, int32_t& count) override {
        const auto found = values.find(name);
        count = found == values.end() ? 0 : static_cast<int32_t>(found->second.size());
        return VC_OK;
    }
    int32_t GetPropertyByNameAndIndex(const char16_t* name, int32_t index, VcWString& text) override {
        const auto found = values.find(name);
        // The negative index is ruled out before the cast to an unsigned type. On failure the
        // caller's text stays as it was.
        if (found == values.end() || index < 0 || static_cast<size_t>(index) >= found->second.size()) {
            return VC_E_NOT_FOUND;
        }
        text = VcWString(found->second[static_cast<size_t>(index)]);
        return VC_OK;
    }
    // The index is ignored, so even one beyond the resources is allowed.
    int32_t IsPlayingAllowed(int32_t, int32_t& allowed) override {
        allowed = 1;
        return VC_OK;
    }
    int32_t IsDownloadingAllowed(int32_t, int32_t& allowed) override {
        allowed = 1;
        return VC_OK;
    }
};

} // namespace Velmora
