// The registry of the nodes of the file a reader read last. It owns none of them.
#pragma once

#include <string>
#include <vector>

namespace Velmora {

class SI;

class SINodeManager {
public:
    virtual ~SINodeManager() = default;

    // Appends `node` to the registry.
    void Register(SI& node);
    // Every registered node whose full name is exactly `name`, in registration order. The answer stays
    // valid until the next call.
    const std::vector<SI*>& FindAll(const std::string& name);
    // Forgets every node.
    void Clear();
    const std::vector<SI*>& GetNodes() const { return nodes_; }

private:
    std::vector<SI*> nodes_;
    std::vector<SI*> found_;
};

} // namespace Velmora
