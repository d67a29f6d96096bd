// RemotePageHost: the stand-in page of the remote-authoring control (PageHost.h).
#include "PageHost.h"

int main() {
    return Velmora::RemotePage::Run();
}
