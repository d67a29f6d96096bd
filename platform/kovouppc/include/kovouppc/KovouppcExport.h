// The export macro of the playback library.
#pragma once

#define KOVOUPPC_API __attribute__((visibility("default")))
