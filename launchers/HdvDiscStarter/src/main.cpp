// HdvDiscStarter: the launcher every HD data disc carries (DiscStarter.h).
#include "DiscStarter.h"

int main() {
    return Velmora::DiscStarter::Run();
}
