// A recorder whose tape library takes its time: each tape enumeration call of the library moves the
// test's clock on by so many milliseconds (no wall time passes), installed in the recorder's database
// library while it lives.
#pragma once

#include "HBADB/RKDB.h"
#include "OsDoubles/TestClock.h"
#include "ModuleSeams/ModuleEntry.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace Velmora::Testing {

class SlowTapeLibrary final : public RKDBTapeEnumerationHook {
public:
    // The library `tapelib` of the database library at `libraryPath`, `milliseconds` a call on `clock`
    // (installed by the test); throws when the library has no such seam.
    SlowTapeLibrary(const std::string& libraryPath, uint32_t tapelib, uint64_t milliseconds,
                    Os::SteppedTestClock& clock)
        : m_install(::ModuleSeams::ModuleEntry<RKDBSetTapeEnumerationHookFunction>(
              libraryPath, kRKDBSetTapeEnumerationHookEntry)),
          m_tapelib(tapelib), m_milliseconds(milliseconds), m_clock(clock) {
        if (m_install == nullptr) {
            throw std::runtime_error("no tape enumeration hook in " + libraryPath);
        }
        m_install(this);
    }
    ~SlowTapeLibrary() override { m_install(nullptr); }
    SlowTapeLibrary(const SlowTapeLibrary&) = delete;
    SlowTapeLibrary& operator=(const SlowTapeLibrary&) = delete;

    void BeforeTapeEnumeration(uint32_t tapelib) override {
        if (tapelib == m_tapelib) {
            m_clock.Advance(m_milliseconds);
        }
    }

private:
    RKDBSetTapeEnumerationHookFunction m_install;
    uint32_t m_tapelib;
    uint64_t m_milliseconds;
    Os::SteppedTestClock& m_clock;
};

} // namespace Velmora::Testing
