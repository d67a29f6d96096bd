// OrbelNetworkException: the home-network device library refused a server manager.
#pragma once

#include "HomeNetSource/HomeNetSourceExport.h"

#include <stdexcept>
#include <string>

namespace Velmora {

// Carries the throwing method's name ("VcLibServerManager::VcLibServerManager", ...) as its message.
class HOMENETSOURCE_API OrbelNetworkException : public std::runtime_error {
public:
    explicit OrbelNetworkException(const std::string& message);
    OrbelNetworkException(const OrbelNetworkException&) = default;
    OrbelNetworkException& operator=(const OrbelNetworkException&) = default;
    ~OrbelNetworkException() override;
};

} // namespace Velmora
