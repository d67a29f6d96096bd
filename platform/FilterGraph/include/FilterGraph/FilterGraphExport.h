// The export macro of the filter-graph layer.
#pragma once

#define FILTERGRAPH_API __attribute__((visibility("default")))
