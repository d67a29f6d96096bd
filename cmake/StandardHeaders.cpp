// The unit that owns a precompiled header of the standard library (cmake/Velmora.cmake,
// velmora_share_standard_headers): it compiles nothing of its own.
int main() {
    return 0;
}
