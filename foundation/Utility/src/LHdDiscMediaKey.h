// LHdDiscMediaKey: the library's own medium key of HD data discs.
#pragma once

#include "Utility/ILHdDiscMediaKey.h"
#include "Utility/LVideoTimeSpan.h"

#include "CoreKit/LString.h"

namespace Velmora {

class LHdDiscMediaKey final : public ILHdDiscMediaKey {
public:
    LHdDiscMediaKey() = default;
    // Copies the other key's name, span and id.
    explicit LHdDiscMediaKey(const ILHdDiscMediaKey& other);
    LHdDiscMediaKey& operator=(const ILHdDiscMediaKey& other);

    void SetName(const LString& name) override { m_name = name; }
    void SetTimeSpan(const LVideoTimeSpan& span) override { m_span = span; }
    void SetId(uint32_t id) override { m_id = id; }
    const LString& GetName() const override { return m_name; }
    const LVideoTimeSpan& GetTimeSpan() const override { return m_span; }
    uint32_t GetId() const override { return m_id; }

private:
    LString m_name;
    LVideoTimeSpan m_span;
    uint32_t m_id = 0;
};

} // namespace Velmora
