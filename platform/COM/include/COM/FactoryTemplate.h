// Factory templates: the class table of a server library, its class objects, and what its
// DllGetClassObject, DllCanUnloadNow and DllRegisterServer entry points answer.
//
// A library lists its classes in an array of CFactoryTemplate and exports, extern "C":
//   DllGetClassObject(clsid, iid, object)  -> ServerGetClassObject(templates, count, clsid, iid, object)
//   DllCanUnloadNow()                      -> ServerCanUnloadNow()
//   DllRegisterServer() / DllUnregisterServer()
//                                          -> ServerRegister(templates, count, address, true / false)
#pragma once

#include "COM/ComBase.h"
#include "COM/ComExport.h"
#include "os/Win32Types.h"

namespace Velmora {

class CUnknown;
struct AMOVIESETUP_FILTER;

// Makes a new object of the class (count 0), a part of `outer` when given; sets `*hr` on failure.
using LPFNNewCOMObject = CUnknown* (*)(IUnknown* outer, HRESULT* hr);

// One class of a server library: its name, class identifier, creation function and, for a filter,
// the registration of its pins and merit (null for other classes).
struct CFactoryTemplate {
    const char16_t* m_Name;
    const CLSID* m_ClsID;
    LPFNNewCOMObject m_lpfnNew;
    const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;

    bool IsClassID(REFCLSID clsid) const { return *m_ClsID == clsid; }
};

// A new class object (an IClassFactory) of the template of `clsid` queried for `iid` (IUnknown or
// IClassFactory, E_NOINTERFACE otherwise); CLASS_E_CLASSNOTAVAILABLE when no template has the class.
// Its CreateInstance makes the object with the template's function; with an outer object only
// IUnknown may be asked for (CLASS_E_NOAGGREGATION), and the answer is the part's non-delegating
// unknown.
COM_API HRESULT ServerGetClassObject(const CFactoryTemplate* templates, int count, REFCLSID clsid, REFIID iid,
                                     void** object);
// S_OK when no COM object and no class-factory lock is alive in the process, else S_FALSE.
COM_API HRESULT ServerCanUnloadNow();
// Registers (or unregisters) every class of the templates: the class table entry naming the library
// that holds `addressInModule` (threading model "Both"), and for a template with a filter
// registration that registration in the filter category (COM/FilterRegistration.h).
COM_API HRESULT ServerRegister(const CFactoryTemplate* templates, int count, const void* addressInModule,
                               bool doRegister);

} // namespace Velmora
