// The server library's class table and entry points.
#include "SeekMapSink.h"

#include "FilterGraph/SinkServer.h"

VELMORA_SINK_SERVER(Velmora::CSeekMapSink, Velmora::CLSID_SeekMapSink, u"Kovo Index Writer")
