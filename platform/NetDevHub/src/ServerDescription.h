// A media server's description as the library reads it into VC_SERVER_INFO.
#pragma once

#include "NetDevHub/VcServerInfo.h"

namespace NetDevHub {

struct AnswerElement;

// Two forms are read. The library's own, which our servers answer at "/description":
//   <server id="ID" name="NAME" live="0|1" state="0..255" infos="N"/>
// with, for a media-server list, the attributes kind="N" first="0|1" second="0|1" and one
// <protocol info="PROTOCOLINFO"/> element per format the server offers;
// and a UPnP device description (what SSDP discovery finds): the device's UDN is the id, its
// friendlyName the name, its services the info count; such a server is never live.
// False, with `info` unchanged, when the answer is of neither form or names no id.
bool ReadServerDescription(const AnswerElement& answer, VC_SERVER_INFO& info);

} // namespace NetDevHub
