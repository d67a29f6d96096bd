// A library named like a pt effect library that has GetName but no Create: hosts must take nothing
// from it.
extern "C" __attribute__((visibility("default"))) int GetName(int, char* buffer, int length) {
    if (buffer == nullptr || length < 2) {
        return 0;
    }
    buffer[0] = 'X';
    buffer[1] = '\0';
    return 1;
}
