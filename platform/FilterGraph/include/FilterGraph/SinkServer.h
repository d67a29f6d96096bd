// The class table and entry points of a server library that holds one sink filter:
//
//   VELMORA_SINK_SERVER(CMySink, CLSID_MySink, u"My Sink")
//
// at namespace scope outside any namespace, once per library: the sink's factory template (made by
// CreateSinkInstance, registered by SinkFilterSetup) and the four exported entry points.
#pragma once

#include "COM/ServerExports.h"
#include "FilterGraph/SinkSupport.h"

#define VELMORA_SINK_SERVER(SinkClass, clsid, name)                                                          \
    namespace {                                                                                              \
    constexpr ::Velmora::AMOVIESETUP_FILTER g_SinkSetup = ::Velmora::SinkFilterSetup(&(clsid), name);        \
    const ::Velmora::CFactoryTemplate g_Templates[] = {                                                      \
        {name, &(clsid), ::Velmora::CreateSinkInstance<SinkClass>, &g_SinkSetup},                            \
    };                                                                                                       \
    }                                                                                                        \
    VELMORA_COM_SERVER_EXPORTS(g_Templates)
