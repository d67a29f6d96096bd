// The dotXSI reader: reads a dotXSI text file into a tree of nodes, then tells a listener about every
// node in file order. Numbers are read in the "C" form whatever the process's locale; the locale is
// never changed.
#pragma once

#include "ptScene3DXsi/SI.h"
#include "ptScene3DXsi/SINodeManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Velmora {

class SIModel;
class XSINodeListener;

class XSIParser {
public:
    // Files larger than this are refused.
    static constexpr uint64_t kMaxFileSize = 64ull * 1024 * 1024;

    XSIParser();
    XSIParser(const XSIParser&) = delete;
    XSIParser& operator=(const XSIParser&) = delete;
    virtual ~XSIParser();

    // Reads the file at `path` into a new tree (destroying the previous one), then calls the
    // listener's OnRoot and one operation per node, parents before children. False, with no
    // listener call, when there is no listener or path, or the file cannot be opened or is larger
    // than kMaxFileSize; a file cut short answers true with what was finished.
    bool Parse(const std::string& path, XSINodeListener* listener);

    // The registry of the last file's nodes.
    SINodeManager* NodeManager() { return nodeManager_.get(); }
    // The first registered node named `name` whose class is exactly SIModel; null when none.
    SIModel* FindModel(const std::string& name);
    // The last file's tree; null before the first file.
    SIRoot* GetRoot() const { return root_.get(); }

private:
    void Read(const std::string& text);
    void Walk();

    std::unique_ptr<SIRoot> root_;
    XSINodeListener* listener_ = nullptr;
    std::unique_ptr<SINodeManager> nodeManager_;
};

} // namespace Velmora
