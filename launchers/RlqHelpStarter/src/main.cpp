// RlqHelpStarter: the resident help host of Reelcraft (HelpHost.h).
#include "HelpHost.h"

int main() {
    return Velmora::HelpHost::Run();
}
