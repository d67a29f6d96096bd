// Fuzzes the dotXSI reader: the input is written as a scene file, read and walked.
#include "ptScene3DXsi/XSINodeListener.h"
#include "ptScene3DXsi/XSIParser.h"

#include "FuzzSupport/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Looks at what every node holds, so that the walk hands over sound nodes.
class TouchingListener : public Velmora::XSINodeListener {
public:
    size_t seen = 0;
    void OnModel(Velmora::SIModel& node) override { seen += node.GetEnvelopes().size() + node.GetName().size(); }
    void OnShape(Velmora::SIShape& node) override { seen += node.GetPositions().size() + node.GetUvs().size(); }
    void OnFCurve(Velmora::SIFCurve& node) override { seen += node.GetKeys().size(); }
    void OnEnvelope(Velmora::SIEnvelope& node) override { seen += node.GetWeights().size(); }
    void OnTriangleList(Velmora::SITriangleList& node) override { seen += node.GetUvIndices().size(); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Velmora;
    static const std::string path = Fuzz::InputPath("fuzz_dotxsi_reader", "scene.xsi");
    if (!Fuzz::WriteInput(path, data, size)) {
        return 0;
    }
    XSIParser parser;
    TouchingListener listener;
    parser.Parse(path, &listener);
    for (SI* node : parser.NodeManager()->GetNodes()) {
        listener.seen += node->GetShortName().size();
    }
    return 0;
}
