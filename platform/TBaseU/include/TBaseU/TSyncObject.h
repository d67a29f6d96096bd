// TSyncObject: a lock that can be taken and given back.
#pragma once

#include "TBaseU/TBaseUExport.h"

class TBASEU_API TSyncObject {
public:
    TSyncObject() = default;
    TSyncObject(const TSyncObject&) = delete;
    TSyncObject& operator=(const TSyncObject&) = delete;
    virtual ~TSyncObject();

    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};
