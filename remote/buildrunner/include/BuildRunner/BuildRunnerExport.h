// The export macro of BuildRunner.
#pragma once

#define BUILDRUNNER_API __attribute__((visibility("default")))
