// The export macro of the DiscFlowKeeper deliverable.
#pragma once

#define DISCFLOWKEEPER_API __attribute__((visibility("default")))
