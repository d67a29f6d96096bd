// TCriticalSection: mutual exclusion that the holding thread may take again.
#pragma once

#include "TBaseU/TBaseUExport.h"
#include "TBaseU/TSyncObject.h"

#include <mutex>

class TBASEU_API TCriticalSection : public TSyncObject {
public:
    TCriticalSection() = default;
    ~TCriticalSection() override;

    // Blocks until this thread holds the section; a thread may take it again while holding it and must
    // give it back as often.
    void Lock() override { m_mutex.lock(); }
    void Unlock() override { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
};
