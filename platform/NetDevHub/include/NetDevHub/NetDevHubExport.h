// The export macro of the home-network device library.
#pragma once

#define NETDEVHUB_API __attribute__((visibility("default")))
