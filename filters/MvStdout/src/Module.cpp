// The server library's class table and entry points.
#include "MvStdout.h"

#include "FilterGraph/SinkServer.h"

VELMORA_SINK_SERVER(Velmora::CMvStdout, Velmora::CLSID_MvStdout, u"Kovo Mv Memory Writer")
