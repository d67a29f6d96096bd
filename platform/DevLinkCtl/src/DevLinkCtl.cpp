// libDevLinkCtl.so: the network-device client. It holds nothing yet; the picker's probe of the
// home-network modules only needs it present beside the picker's library.
extern "C" __attribute__((visibility("default"))) int DevLinkCtlPresent() {
    return 1;
}
