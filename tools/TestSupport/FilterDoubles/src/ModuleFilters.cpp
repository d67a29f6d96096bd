// Filters of server libraries and the sinks' registration check.
#include "FilterDoubles/ModuleFilters.h"

#include "COM/ClassRegistry.h"
#include "COM/FilterRegistration.h"
#include "COM/ModuleLoader.h"

namespace Velmora {

// Makes filters straight from a library's path, and checks a sink library by a full cycle:
// register, read back, create, unregister, confirm the removal. FilterFromModule drops the
// creation's result code, so a failure shows only as an empty pointer. SinkRegistrationProblem
// changes the registration while it runs and answers with the first problem it meets.
ComPtr<IBaseFilter> FilterFromModule(const std::string& path, REFCLSID clsid) {
    ComPtr<IBaseFilter> filter;
    CreateInstanceFromPath(path, clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.OutVoid());
    return filter;
}

namespace {

std::string PinProblem(const RegisteredFilter& registration, REFGUID major, REFGUID subtype) {
    // The count comes first because the checks below read element 0.
    if (registration.pins.size() != 1) {
        return "not one pin";
    }
    const RegisteredPin& pin = registration.pins[0];
    if (pin.name != u"Input" || pin.rendered || pin.output || pin.zero || pin.many ||
        pin.connectsToFilter != GUID_NULL || pin.connectsToPin != u"Output") {
        return "the pin is not the sink's input pin";
    }
    if (pin.mediaTypes.size() != 1 || pin.mediaTypes[0].first != major ||
        pin.mediaTypes[0].second != subtype) {
        return "the pin's type is another";
    }
    return {};
}

} // namespace

std::string SinkRegistrationProblem(const std::string& path, REFCLSID clsid, const std::u16string& name,
                                    REFGUID major, REFGUID subtype) {
    if (RegisterServerFromPath(path, true) != S_OK) {
        return "DllRegisterServer failed";
    }
    std::string problem;
    RegisteredFilter registration;
    if (!ReadRegisteredFilter(clsid, registration)) {
        problem = "no filter registration";
    } else if (registration.name != name) {
        problem = "another name";
    } else if (registration.merit != MERIT_DO_NOT_USE) {
        problem = "another merit";
    } else {
        problem = PinProblem(registration, major, subtype);
    }
    ComPtr<IUnknown> object;
    if (problem.empty() &&
        CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, object.OutVoid()) != S_OK) {
        problem = "CoCreateInstance failed while registered";
    }
    // The object is released before its class is unregistered, which also empties the pointer for
    // the second creation.
    object.Reset();
    // Runs whichever check failed above, so a wrong registration is removed too; an earlier
    // problem is reported ahead of a failed unregistration.
    if (RegisterServerFromPath(path, false) != S_OK) {
        return problem.empty() ? "DllUnregisterServer failed" : problem;
    }
    if (problem.empty() && ReadRegisteredFilter(clsid, registration)) {
        problem = "the registration stayed";
    }
    // Only REGDB_E_CLASSNOTREG passes; success or another failure code gives the text below.
    if (problem.empty() && CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                            object.OutVoid()) != REGDB_E_CLASSNOTREG) {
        problem = "the class stayed registered";
    }
    return problem;
}

} // namespace Velmora
