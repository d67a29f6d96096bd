// A library of its own for the module-state test: it calls the function it is handed from its own
// code, as a library asking for its static module state does.
namespace Velmora {
struct AFX_MODULE_STATE;
}
using Ask = Velmora::AFX_MODULE_STATE* (*)();

extern "C" __attribute__((visibility("default"))) Velmora::AFX_MODULE_STATE* ProbeAsk(Ask ask) {
    Velmora::AFX_MODULE_STATE* volatile answer = ask(); // no tail call: the caller is this library
    return answer;
}
