// LAsMetadata: named values attached to a program or a stream.
#pragma once

#include "AsBridge/AsBridgeExport.h"
#include "AsBridge/LAsBase.h"
#include "AsBridge/LAsError.h"
#include "CoreKit/LString.h"

// Holds the engine's metadata record. Names cross as ANSI text; the bool that ends each getter goes
// to the engine unchanged. Codes are logged; outputs are written on success, except the bool and
// float values handed to the engine. One thread at a time.
class ASBRIDGE_API LAsMetadata : public LAsBase {
public:
    LAsError GetBool(const Velmora::LString& name, bool& value, bool flag);
    LAsError SetBool(const Velmora::LString& name, bool value);
    LAsError GetInteger(const Velmora::LString& name, long& value, bool flag);
    LAsError SetInteger(const Velmora::LString& name, long value);
    LAsError GetFloat(const Velmora::LString& name, double& value, bool flag);
    LAsError SetFloat(const Velmora::LString& name, double value);
    LAsError GetString(const Velmora::LString& name, Velmora::LString& value, bool flag);
    LAsError SetString(const Velmora::LString& name, const Velmora::LString& value);
    LAsError GetStringset(const Velmora::LString& name, Velmora::LString& value, bool flag);
    LAsError SetStringset(const Velmora::LString& name, const Velmora::LString& value);
    LAsError GetDate(const Velmora::LString& name, short& year, unsigned char& month, unsigned char& day, bool flag);
    LAsError SetDate(const Velmora::LString& name, short year, unsigned char month, unsigned char day);
    LAsError GetTime(const Velmora::LString& name, unsigned char& hour, unsigned char& minute, unsigned char& second,
                     unsigned char& frame, bool flag);
    LAsError SetTime(const Velmora::LString& name, unsigned char hour, unsigned char minute, unsigned char second,
                     unsigned char frame);
    // The eight bytes after the year, then the two flags, in the engine record's order.
    LAsError GetTimeDate(const Velmora::LString& name, short& year, unsigned char (&values)[8], bool& first,
                         bool& second, bool flag);
    LAsError SetTimeDate(const Velmora::LString& name, short year, const unsigned char (&values)[8], bool first,
                         bool second);
};
