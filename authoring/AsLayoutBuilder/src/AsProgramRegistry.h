// AsProgramRegistry: the engine programs made for each structure node during one generation.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class LAsProgram;

namespace Velmora {

class ILStructBase;

// Nodes are keyed by their identifier number, so two references to one node meet in one entry. A
// node may hold several programs and a program may be registered under several nodes. The registry
// owns the wrappers: clearing or destroying it deletes each distinct wrapper once (the engine objects
// stay in the project). Used by the generation thread only.
class AsProgramRegistry {
public:
    AsProgramRegistry() = default;
    ~AsProgramRegistry();
    AsProgramRegistry(const AsProgramRegistry&) = delete;
    AsProgramRegistry& operator=(const AsProgramRegistry&) = delete;

    // Appends `program` to the node's list. A null node or program is ignored.
    void Register(ILStructBase* node, LAsProgram* program);
    // The program registered first for the node, or null when it has none.
    LAsProgram* FindFirst(ILStructBase* node) const;
    // A copy of the node's list; false (and `programs` emptied) when it has none.
    bool FindAll(ILStructBase* node, std::vector<LAsProgram*>& programs) const;
    // Deletes every distinct wrapper once and empties the registry.
    void Clear();

private:
    std::map<uintptr_t, std::vector<LAsProgram*>> m_programs;
};

} // namespace Velmora
