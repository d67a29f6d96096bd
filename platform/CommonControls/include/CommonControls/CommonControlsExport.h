// The export macro of the system controls.
#pragma once

#define COMMONCONTROLS_API __attribute__((visibility("default")))
