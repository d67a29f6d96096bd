// RemotePageHost: the stand-in page of the remote-authoring control (PageHost.h).
#include "PageHost.h"

int main(int argc, char** argv) {
    return Velmora::RemotePage::Run(argc, argv);
}
