// The export macro of the video capsule importer.
#pragma once

#define CAPSULEINTAKE_API __attribute__((visibility("default")))
