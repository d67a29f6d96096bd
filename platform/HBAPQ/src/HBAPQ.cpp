// libHBAPQ.so: the recorder's companion library. It holds nothing; the picker only needs it resident
// (loaded from the database library's own folder) before it loads libHBADB.so.
extern "C" __attribute__((visibility("default"))) int HBAPQPresent() {
    return 1;
}
