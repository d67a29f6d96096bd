// The export macro of the Tolvane widget library.
#pragma once

#define KVQ_API __attribute__((visibility("default")))
