// A property page's site for the pages' tests: it keeps every status change the page tells it.
#pragma once

#include "FilterGraphPages/PropertyPages.h"

#include <vector>

namespace PageDoubles {

// Answers QueryInterface for the two interfaces it has, counts references and appends the flags of
// each OnStatusChange to a public vector, in call order, for a test to read. Release only lowers
// the count and deletes nothing, so whoever creates the object owns it and must keep it alive
// while a page still holds a pointer to it.
class PageSiteDouble final : public Velmora::IPropertyPageSite {
public:
    Velmora::HRESULT QueryInterface(Velmora::REFIID iid, void** object) override {
        if (iid == Velmora::IID_IUnknown || iid == Velmora::IID_IPropertyPageSite) {
            *object = static_cast<Velmora::IPropertyPageSite*>(this);
            AddRef();
            return Velmora::S_OK;
        }
        *object = nullptr;
        return Velmora::E_NOINTERFACE;
    }
    Velmora::ULONG AddRef() override { return ++references; }
    Velmora::ULONG Release() override { return --references; }
    Velmora::HRESULT OnStatusChange(Velmora::DWORD flags) override {
        changes.push_back(flags);
        return Velmora::S_OK;
    }
    Velmora::HRESULT GetLocaleID(Velmora::DWORD*) override { return Velmora::E_NOTIMPL; }
    Velmora::HRESULT GetPageContainer(Velmora::IUnknown**) override { return Velmora::E_NOTIMPL; }
    Velmora::HRESULT TranslateAccelerator(Velmora::MSG*) override { return Velmora::E_NOTIMPL; }

    // Starts at 1 for the creator, so balanced AddRef and Release calls bring it back to 1.
    Velmora::ULONG references = 1;
    std::vector<Velmora::DWORD> changes;
};

} // namespace PageDoubles
