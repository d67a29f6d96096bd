// BuildHostExe: the authoring-server program the authoring-server client starts (ServerHost.h).
#include "ServerHost.h"

int main(int argc, char** argv) {
    return Velmora::BuildHostExe::Run(argc, argv);
}
