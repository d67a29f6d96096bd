// The four entry points of a COM server library over its factory templates:
//
//   const CFactoryTemplate g_Templates[] = {...};
//   VELMORA_COM_SERVER_EXPORTS(g_Templates)
//
// defines, extern "C" and exported, DllGetClassObject, DllCanUnloadNow, DllRegisterServer and
// DllUnregisterServer over the array (COM/FactoryTemplate.h). Used once per library, at namespace
// scope outside any namespace.
#pragma once

#include "COM/FactoryTemplate.h"

#include <iterator>

#define VELMORA_COM_SERVER_EXPORTS(templates)                                                                \
    extern "C" __attribute__((visibility("default"))) ::Velmora::HRESULT DllGetClassObject(                  \
        ::Velmora::REFCLSID clsid, ::Velmora::REFIID iid, void** object) {                                   \
        return ::Velmora::ServerGetClassObject(templates, static_cast<int>(std::size(templates)), clsid,     \
                                               iid, object);                                                 \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) ::Velmora::HRESULT DllCanUnloadNow() {                 \
        return ::Velmora::ServerCanUnloadNow();                                                              \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) ::Velmora::HRESULT DllRegisterServer() {               \
        return ::Velmora::ServerRegister(templates, static_cast<int>(std::size(templates)),                  \
                                         static_cast<const void*>(templates), true);                         \
    }                                                                                                        \
    extern "C" __attribute__((visibility("default"))) ::Velmora::HRESULT DllUnregisterServer() {             \
        return ::Velmora::ServerRegister(templates, static_cast<int>(std::size(templates)),                  \
                                         static_cast<const void*>(templates), false);                        \
    }
