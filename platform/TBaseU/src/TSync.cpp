// TSyncObject and TCriticalSection: out-of-line destructors (the key functions of their tables).
#include "TBaseU/TCriticalSection.h"
#include "TBaseU/TSyncObject.h"

TSyncObject::~TSyncObject() = default;
TCriticalSection::~TCriticalSection() = default;
