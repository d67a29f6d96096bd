// The layer's built-in classes, registered with the process's class objects while the layer is loaded.
#include "BuiltinClasses.h"

#include "COM/ClassFactory.h"
#include "COM/ClassRegistry.h"
#include "COM/FactoryTemplate.h"
#include "FilterGraph/Formats.h"
#include "FilterGraph/ReferenceClock.h"
#include "FilterGraph/Uuids.h"
#include "FilterGraph/Vmr.h"

#include <vector>

namespace Velmora::FilterGraphInternal {

namespace {

// Gives the layer's classes to COM at load time. The table pairs a name and class identifier with
// the function that creates the object; Registrar walks it, gets a class factory for an entry,
// registers that factory and keeps the cookie it receives. The one static Registrar ties this to
// the module's lifetime: its constructor registers on load and its destructor revokes what was
// registered.
const CFactoryTemplate kBuiltins[] = {
    {u"Filter Graph", &CLSID_FilterGraph, CreateFilterGraph, nullptr},
    {u"System Clock", &CLSID_SystemClock, CSystemClock::CreateInstance, nullptr},
    {u"File Source (Async.)", &CLSID_AsyncReader, CreateAsyncReader, nullptr},
    {u"Null Renderer", &CLSID_NullRenderer, CreateNullRenderer, nullptr},
    {u"System Device Enumerator", &CLSID_SystemDeviceEnum, CreateSystemDeviceEnum, nullptr},
    {u"Video Renderer", &CLSID_VideoRenderer, CreateVideoRenderer, nullptr},
    {u"DirectSound Renderer", &CLSID_DSoundRender, CreateSoundRenderer, nullptr},
    {u"Video Mixing Renderer", &CLSID_VideoMixingRenderer, CreateMixingRenderer, nullptr},
    {u"Line 21 Decoder", &CLSID_Line21Decoder, CreateLine21Decoder, nullptr},
};

// Registers the classes when the layer is loaded and revokes them when it goes.
class Registrar {
public:
    Registrar() {
        const int count = static_cast<int>(sizeof kBuiltins / sizeof kBuiltins[0]);
        for (int i = 0; i < count; ++i) {
            IUnknown* factory = nullptr;
            DWORD cookie = 0;
            // The order matters: a class is registered only once its factory exists, and a failure
            // in either step leaves no cookie, so the loop goes on with the other classes.
            if (SUCCEEDED(ServerGetClassObject(kBuiltins, count, *kBuiltins[i].m_ClsID, IID_IClassFactory,
                                               reinterpret_cast<void**>(&factory))) &&
                SUCCEEDED(CoRegisterClassObject(*kBuiltins[i].m_ClsID, factory, CLSCTX_INPROC_SERVER,
                                                REGCLS_MULTIPLEUSE, &cookie))) {
                m_cookies.push_back(cookie);
            }
            if (factory != nullptr) {
                // CoRegisterClassObject takes its own reference, so this one is given back whether
                // or not the registration succeeded.
                factory->Release();
            }
        }
    }
    Registrar(const Registrar&) = delete;
    Registrar& operator=(const Registrar&) = delete;
    ~Registrar() {
        for (DWORD cookie : m_cookies) {
            CoRevokeClassObject(cookie);
        }
    }

private:
    std::vector<DWORD> m_cookies;
};

const Registrar g_registrar;

} // namespace

} // namespace Velmora::FilterGraphInternal
