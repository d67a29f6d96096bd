// The export macro of the QelThread library.
#pragma once

#define QELTHREAD_API __attribute__((visibility("default")))
