// The server library's class table and entry points.
#include "NolmMemStream.h"

#include "FilterGraph/SinkServer.h"

VELMORA_SINK_SERVER(Velmora::CNolmMemStream, Velmora::CLSID_NolmMemStream, u"Kovo Memory Stream Filter")
