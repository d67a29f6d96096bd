// AsProgramRegistry: node lists of engine programs, each wrapper deleted once.
#include "AsProgramRegistry.h"

#include "AsBridge/LAsProgram.h"
#include "DiscLayoutInterface/ILStructBase.h"

#include <set>

namespace Velmora {

// Programs are filed under a node's identifier number in the order they were registered, the
// lookups read that map without changing it, and the destructor leaves the deleting to Clear,
// which gathers the distinct wrappers first.
AsProgramRegistry::~AsProgramRegistry() {
    Clear();
}

void AsProgramRegistry::Register(ILStructBase* node, LAsProgram* program) {
    if (node == nullptr || program == nullptr) {
        return;
    }
    m_programs[node->GetNodeId()].push_back(program);
}

LAsProgram* AsProgramRegistry::FindFirst(ILStructBase* node) const {
    if (node == nullptr) {
        return nullptr;
    }
    auto found = m_programs.find(node->GetNodeId());
    return found != m_programs.end() && !found->second.empty() ? found->second.front() : nullptr;
}

bool AsProgramRegistry::FindAll(ILStructBase* node, std::vector<LAsProgram*>& programs) const {
    programs.clear();
    if (node == nullptr) {
        return false;
    }
    auto found = m_programs.find(node->GetNodeId());
    if (found == m_programs.end() || found->second.empty()) {
        return false;
    }
    programs = found->second;
    return true;
}

void AsProgramRegistry::Clear() {
    // A program registered under two nodes sits in two lists; deleting list by list would free it
    // twice, so the set reduces it to one entry before the loop below.
    std::set<LAsProgram*> distinct;
    for (const auto& entry : m_programs) {
        distinct.insert(entry.second.begin(), entry.second.end());
    }
    m_programs.clear();
    for (LAsProgram* program : distinct) {
        delete program;
    }
}

} // namespace Velmora
