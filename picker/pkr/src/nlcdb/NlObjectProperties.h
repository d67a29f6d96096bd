// Integrated-database objects as the picker knows them: their URLs (qs:// or, for the network
// recorder, nvrc:///), their database ids, the object information as properties, and the numbers,
// durations and dates of a result row.
#pragma once

#include <cstdint>
#include <string>

namespace Velmora {

class NlDBObject;
class PKRPropertySet;
struct NlObjectInfo;

// Content properties of the integrated database's objects.
namespace NlPropertyId {
constexpr int32_t DatabaseId = 199;
constexpr int32_t InfoName = static_cast<int32_t>(0x8F001388u);
constexpr int32_t InfoText1 = static_cast<int32_t>(0x8F001389u);
constexpr int32_t InfoText2 = static_cast<int32_t>(0x8F00138Au);
constexpr int32_t InfoNumber3 = static_cast<int32_t>(0x8F00138Bu);
constexpr int32_t InfoText4 = static_cast<int32_t>(0x8F00138Cu);
constexpr int32_t InfoNumber5 = static_cast<int32_t>(0x8F00138Du);
constexpr int32_t ServerId = static_cast<int32_t>(0x8F000FA0u);
constexpr int32_t ServerFlag = static_cast<int32_t>(0x8F000FA2u);
constexpr int32_t AccessState = static_cast<int32_t>(0x8F000FA5u);
constexpr int32_t NoFormat = static_cast<int32_t>(0x8F000FA6u);
} // namespace NlPropertyId

// True for an object (`out` its URL, empty when it cannot be made); false for none.
bool NlBuildObjectUrl(std::u16string& out, NlDBObject* object);
// Property 199, else -1, else null; the text belongs to the object's property set.
const char16_t* NlGetObjectId(const PKRPropertySet* properties);
bool NlGetObjectId(std::u16string& out, const PKRPropertySet* properties);
bool NlApplyObjectInfo(PKRPropertySet* properties, const NlObjectInfo& info);
// "0b..." binary, "0x..." hexadecimal (to the first other character), else signed decimal; null 0.
int64_t NlParseNumber(const char16_t* text);
bool NlParseInt64(int64_t& out, const char16_t* text);
// Milliseconds as "hh:mm:ss".
bool NlFormatDuration(std::u16string& out, const char16_t* text);
// The dates, sizes, duration and bit rate of a row as the picker's values.
bool NlNormalizeRowProperties(PKRPropertySet* properties);

} // namespace Velmora
