// The graph factory and the source seam it asks.
#include "LineInGraphKeeper/ILLineInGraphKeeper.h"

#include "DecodingGraph.h"

#include <atomic>
#include <new>

namespace Velmora {

namespace {
// Null means no source is installed. The pointer is not owned, so an installed source must outlive
// its use here.
std::atomic<LineInGraphKeeperSource*> g_source{nullptr};
} // namespace

ILLineInGraphKeeper::~ILLineInGraphKeeper() = default;
LineInGraphKeeperSource::~LineInGraphKeeperSource() = default;

ILLineInGraphKeeper* CreateDecodingLineInGraphKeeper() {
    return new (std::nothrow) LineInGraph::DecodingGraph();
}

// Loads the pointer once, so the source tested is the one called; its null answer is returned
// without falling back to the decoding graph.
ILLineInGraphKeeper* CreateLineInGraphKeeper() {
    if (LineInGraphKeeperSource* source = g_source.load()) {
        return source->Create();
    }
    return CreateDecodingLineInGraphKeeper();
}

void SetLineInGraphKeeperSource(LineInGraphKeeperSource* source) {
    g_source.store(source);
}

} // namespace Velmora
