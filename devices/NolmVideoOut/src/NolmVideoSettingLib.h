// The binding to the PC model's video-setting library, found through the machine values "path-dll"
// and "file-VideoSetting" of "SOFTWARE\Kovo Corporation\series Q Utilities\Install" and bound by
// export name, and the holder that makes one binding per utility object on first demand.
//
// Creation is serialised by the module's binding lock. One failed creation (no key or value, a value
// that is no terminated text of at most 127 characters, a library that does not load or lacks an
// export, TVQ_IsWorking failing or reporting that it does not work, TVQ_VBIOpenEx failing) marks the
// process: no later creation is tried, and every failing status maps to 0x80046401 from then on.
#pragma once

#include "COM/ComBase.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Velmora::NolmVideoOut {

class NolmVideoSettingLib {
public:
    NolmVideoSettingLib(const NolmVideoSettingLib&) = delete;
    NolmVideoSettingLib& operator=(const NolmVideoSettingLib&) = delete;
    // The teardown: TVQ_VBICloseEx with the handle held (0 when none was opened), then the library freed.
    ~NolmVideoSettingLib();

    // A new binding, or null (the process marked failed).
    static std::unique_ptr<NolmVideoSettingLib> Create();

    // Each call passes its arguments to the export of its name and answers the mapped status.
    HRESULT VBIReOpenEx();
    HRESULT ChangeDisplayMapping(int32_t mapping);
    HRESULT GetConnectedTVType(int32_t& hdtv, int32_t& sdtv);
    HRESULT GetRunningTVType(int32_t secondary, int32_t& type);
    HRESULT SetTVOutputType(int32_t secondary, int32_t type);
    HRESULT GetAspectEx(int32_t& aspect);
    HRESULT SetAspectEx(int32_t aspect);
    // The library's status itself, not mapped.
    uint32_t TVIsOptimizeMode(int32_t secondary, int32_t& optimize);

private:
    using OutIntFunction = uint32_t (*)(int32_t*);
    using OutHandleFunction = uint32_t (*)(uint32_t*);
    using HandleFunction = uint32_t (*)(uint32_t);
    using IntFunction = uint32_t (*)(int32_t);
    using TwoOutFunction = uint32_t (*)(int32_t*, int32_t*);
    using IntOutFunction = uint32_t (*)(int32_t, int32_t*);
    using TwoIntFunction = uint32_t (*)(int32_t, int32_t);
    using HandleOutFunction = uint32_t (*)(uint32_t, int32_t*);
    using HandleIntFunction = uint32_t (*)(uint32_t, int32_t);

    NolmVideoSettingLib() = default;
    // Loads the library and looks up every export; false leaves nothing loaded.
    bool Load();
    void Unload();
    HRESULT Map(uint32_t status) const;

    void* m_module = nullptr;
    OutIntFunction m_isWorking = nullptr;
    OutHandleFunction m_vbiOpen = nullptr;
    HandleFunction m_vbiReOpen = nullptr;
    HandleFunction m_vbiClose = nullptr;
    IntFunction m_changeDisplayMapping = nullptr;
    TwoOutFunction m_getConnectedTvType = nullptr;
    IntOutFunction m_getRunningTvType = nullptr;
    TwoIntFunction m_setTvOutputType = nullptr;
    IntOutFunction m_tvIsOptimizeMode = nullptr;
    HandleOutFunction m_getAspect = nullptr;
    HandleIntFunction m_setAspect = nullptr;
    // Looked up, never called.
    void* m_initialize = nullptr;
    void* m_finalize = nullptr;
    void* m_setHdtvCapability = nullptr;
    std::map<uint32_t, HRESULT> m_statusMap;
    uint32_t m_vbiHandle = 0;
};

// A utility object's binding: made on the first Get, owned until the holder goes.
class NolmVideoSettingHolder {
public:
    // The binding, made now when there is none; null when it cannot be made (and from then on).
    NolmVideoSettingLib* Get();

private:
    std::unique_ptr<NolmVideoSettingLib> m_binding;
};

} // namespace Velmora::NolmVideoOut
