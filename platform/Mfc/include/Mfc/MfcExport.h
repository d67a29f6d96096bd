// The export macro of the application framework layer.
#pragma once

#define MFC_API __attribute__((visibility("default")))
