// The server information record.
#include "NetDevHub/VcServerInfo.h"

VC_SERVER_INFO::VC_SERVER_INFO() = default;
VC_SERVER_INFO::~VC_SERVER_INFO() = default;
