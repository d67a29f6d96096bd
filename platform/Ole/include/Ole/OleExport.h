// The export macro of the OLE layer.
#pragma once

#define OLE_API __attribute__((visibility("default")))
