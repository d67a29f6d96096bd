// The recording-parameter store of a tuner: one registry key per parameter set, "RecParam" and the
// index under the tuner's device key, whose "RecParamCount" counts them; each key holds the set's 21
// values (20 REG_DWORDs and "FrameRate", a REG_QWORD holding a double). A value that is missing or of
// another type is not read; what is written goes to the user hive (NolmRegKey).
#pragma once

#include "NolmRegKey.h"

#include "Nolm/NolmInterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace Velmora::NolmDevices {

// One parameter set's key.
class NolmRecParamKey {
public:
    NolmRecParamKey() = default;
    NolmRecParamKey(const NolmRecParamKey&) = delete;
    NolmRecParamKey& operator=(const NolmRecParamKey&) = delete;

    // Opens or makes the key.
    HRESULT Create(const std::u16string& path) { return m_key.Create(path); }
    // Puts every value present with its type into the bag (VT_I4, and VT_R8 for 402). E_FAIL without
    // a key or a bag.
    HRESULT ReadValues(INolmMedia* media);
    // Writes every property the bag answers (the low 32 bits of an integer; 402 as the double's 8
    // bytes); the others stay as they were. E_FAIL without a key or a bag, or at the first failing write.
    HRESULT WriteValues(INolmMedia* media);

private:
    NolmRegKey m_key;
};

class NolmRecParamList {
public:
    // The entries of the device key `path` ("RecParamCount" of them, a missing one made empty). E_FAIL
    // when the device key is in neither hive.
    HRESULT Load(const std::u16string& path);
    // Rewrites entry `index`, or appends it when `index` is the entry count (and counts it). An index
    // past the count is E_INVALIDARG: the store keeps no gaps. E_FAIL without a loaded device key.
    HRESULT WriteEntry(LONG index, INolmMedia* media);
    // The values of entry `index` into the bag; E_FAIL past the count.
    HRESULT ReadEntry(LONG index, INolmMedia* media);
    LONG EntryCount() const { return static_cast<LONG>(m_entries.size()); }
    void Clear() { m_entries.clear(); }

private:
    std::u16string EntryPath(LONG index) const;

    std::u16string m_path;
    NolmRegKey m_deviceKey;
    std::vector<std::unique_ptr<NolmRecParamKey>> m_entries;
};

} // namespace Velmora::NolmDevices
