// A library without the class-object entry point, for the module loader's tests.
extern "C" __attribute__((visibility("default"))) int ProbeWithoutEntry() { return 1; }
