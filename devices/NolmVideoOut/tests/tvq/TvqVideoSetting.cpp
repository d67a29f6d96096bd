// A stand-in of the PC model's video-setting library for the tests: its fourteen exports (one left out
// when the build says so), each answering the status and the outputs that the script named by
// VELMORA_TVQ_SCRIPT gives it, and each call written as a line to the script's path with ".log"
// appended: the export's name and its input arguments.
//
// Script lines: "EXPORT STATUS OUT...", e.g. "TVQ_IsWorking 0 1" or "TVQ_VBIOpenEx 0 17". The script
// is read at every call, so a test may change the answers between calls; an export without a line
// answers 0 and leaves its outputs as they were; the last line of an export counts.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

struct Answer {
    uint32_t status = 0;
    std::vector<int64_t> outputs;
};

Answer Read(const char* exportName) {
    Answer answer;
    const char* script = std::getenv("VELMORA_TVQ_SCRIPT");
    if (script == nullptr) {
        return answer;
    }
    std::ifstream in(script);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        uint32_t status = 0;
        if (!(words >> name >> status) || name != exportName) {
            continue;
        }
        answer.status = status;
        answer.outputs.clear();
        for (int64_t value = 0; words >> value;) {
            answer.outputs.push_back(value);
        }
    }
    return answer;
}

void Log(const std::string& call) {
    if (const char* script = std::getenv("VELMORA_TVQ_SCRIPT")) {
        std::ofstream(std::string(script) + ".log", std::ios::app) << call << '\n';
    }
}

// Logs the call with its inputs, then answers from the script, writing the outputs given.
template <typename... Outputs>
uint32_t Call(const char* exportName, const std::string& inputs, Outputs*... outputs) {
    Log(inputs.empty() ? std::string(exportName) : std::string(exportName) + " " + inputs);
    const Answer answer = Read(exportName);
    size_t next = 0;
    [[maybe_unused]] auto write = [&](auto* output) { // unused by calls without outputs
        if (next < answer.outputs.size() && output != nullptr) {
            *output = static_cast<std::remove_pointer_t<decltype(output)>>(answer.outputs[next]);
        }
        ++next;
    };
    (write(outputs), ...);
    return answer.status;
}

std::string Text(int64_t value) {
    return std::to_string(value);
}

} // namespace

#define TVQ_EXPORT extern "C" __attribute__((visibility("default")))

TVQ_EXPORT uint32_t TVQ_IsWorking(int32_t* working) {
    return Call("TVQ_IsWorking", "", working);
}
TVQ_EXPORT uint32_t TVQ_VBIOpenEx(uint32_t* handle) {
    return Call("TVQ_VBIOpenEx", "", handle);
}
TVQ_EXPORT uint32_t TVQ_VBIReOpenEx(uint32_t handle) {
    return Call("TVQ_VBIReOpenEx", Text(handle));
}
TVQ_EXPORT uint32_t TVQ_VBICloseEx(uint32_t handle) {
    return Call("TVQ_VBICloseEx", Text(handle));
}
TVQ_EXPORT uint32_t TVQ_ChangeDisplayMapping(int32_t mapping) {
    return Call("TVQ_ChangeDisplayMapping", Text(mapping));
}
TVQ_EXPORT uint32_t TVQ_GetConnectedTVType(int32_t* hdtv, int32_t* sdtv) {
    return Call("TVQ_GetConnectedTVType", "", hdtv, sdtv);
}
TVQ_EXPORT uint32_t TVQ_GetRunningTVType(int32_t secondary, int32_t* type) {
    return Call("TVQ_GetRunningTVType", Text(secondary), type);
}
TVQ_EXPORT uint32_t TVQ_SetTVOutputType(int32_t secondary, int32_t type) {
    return Call("TVQ_SetTVOutputType", Text(secondary) + " " + Text(type));
}
TVQ_EXPORT uint32_t TVQ_TVIsOptimizeMode(int32_t secondary, int32_t* optimize) {
    return Call("TVQ_TVIsOptimizeMode", Text(secondary), optimize);
}
TVQ_EXPORT uint32_t TVQ_GetAspectEx(uint32_t handle, int32_t* aspect) {
    return Call("TVQ_GetAspectEx", Text(handle), aspect);
}
TVQ_EXPORT uint32_t TVQ_SetAspectEx(uint32_t handle, int32_t aspect) {
    return Call("TVQ_SetAspectEx", Text(handle) + " " + Text(aspect));
}
TVQ_EXPORT uint32_t TVQ_Initialize() {
    return Call("TVQ_Initialize", "");
}
TVQ_EXPORT uint32_t TVQ_Finalize() {
    return Call("TVQ_Finalize", "");
}
#ifndef TVQ_WITHOUT_HDTV_CAPABILITY
TVQ_EXPORT uint32_t TVQ_SetHDTVCapability(int32_t capability) {
    return Call("TVQ_SetHDTVCapability", Text(capability));
}
#endif
