// LStringArray: an ordered list of LString, in insertion order.
#pragma once

#include "CoreKit/CoreKitExport.h"
#include "CoreKit/LString.h"

#include <vector>

namespace Velmora {

class COREKIT_API LStringArray {
public:
    LStringArray();
    LStringArray(const LStringArray& other);
    LStringArray& operator=(const LStringArray& other);
    ~LStringArray();

    unsigned GetCount() const;
    // Throws ArrayIndexOutOfBoundsException ("LStringArray::GetString") for an index at or past the count.
    const LString& GetString(unsigned index) const;
    void AddString(const char16_t* text);
    void AddString(const LString& text);
    void Clear();

private:
    std::vector<LString>* strings_;
};

} // namespace Velmora
