// AsPictureRun's exports: the plug-in's description, its filter with one list parameter, a parameter
// set per effect and another per effect for previews, and the instances the engine makes of them.
#include "PictureRun.h"

#include "CoreKit/Log.h"
#include "os/Path.h"
#include "os/Text.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <new>
#include <vector>

namespace Velmora::PictureRun {

namespace {

// Publishes one filter and its parameter sets to a host through C exports. SFX_Initialize counts
// the effects in a fresh registry and builds a Tables object; the queries then copy records out of
// it, and the pointers in those copies still lead into it. SFX_CreateInstanceByID turns a set into
// an instance that owns a heap copy of the frame format, which SFX_UpdateInstance replaces and
// SFX_DisposeInstance frees. g_initialised gates the queries and instance calls; SFX_Cleanup
// clears it but keeps the tables.
constexpr uint32_t kHighWord = 0x00020001;
constexpr SFX_ID kPluginId{0xF38DC7AC, 0xF8132821};
constexpr uint32_t kFilterLow = 0x00010000;
// A set's index is added to this, so set 3 is 0x00020003. With at most 254 sets the ids stay clear
// of the next range, kValuesLow.
constexpr uint32_t kSetLow = 0x00020000;
constexpr uint32_t kValuesLow = 0x00030000;
constexpr uint32_t kParamLow = 0x00040000;
constexpr uint32_t kVersionHigh = 0x00010000;
constexpr uint32_t kVersionLow = 3;
constexpr uint32_t kEnglish = 0x656E;
// Lies outside the message table. SFX_Initialize clears g_initialised when it returns this, so
// SFX_GetErrorMessage then answers with the uninitialised text.
constexpr uint32_t kNoEffect = 65535;
constexpr uint32_t kPictureMedia = 2;

// A code's message is kErrors[code - 1]: 4 finds entry 3, "Invalid Structure Pointer." Codes and
// table must change together.
constexpr uint32_t kUninitialised = 2;
constexpr uint32_t kBadPointer = 4;
constexpr uint32_t kBadFilterIndex = 5;
constexpr uint32_t kBadSetIndex = 6;
constexpr uint32_t kNoMemory = 7;
constexpr uint32_t kBadMediaType = 9;
constexpr uint32_t kBadPixelFormat = 10;
constexpr uint32_t kBadFilterId = 11;
constexpr uint32_t kBadSetId = 12;

// The texts, in English whatever languages the engine has.
constexpr const char* kErrors[13] = {
    "Unknown Error.",
    "Plugin Uninitalized.",
    "This plugin only supports English & French.",
    "Invalid Structure Pointer.",
    "Invalid Filter Index.",
    "Invalid Parameter Set Index.",
    "Failed to allocate memory.",
    "Failed to release memory.",
    "Invalid Media Type.",
    "Invalid Pixel Format.",
    "Invalid Filter GUID.",
    "Invalid ParamSet GUID.",
    "Required string resources are missing.",
};
constexpr const char* kCollection = "Kovo Plugins";
constexpr const char* kMaker = "Kovo corp.,";
constexpr const char* kPluginName = "RodivAR SDK Sample Plugin";
constexpr const char* kLegal = "Part of the Velmora suite; free to use with it.";
constexpr const char* kDescription = "This is a sample plugin to test the FX/Trans plugin API.";
constexpr const char* kVersionText = "Version 1.0 Final";
constexpr const char* kUninitialisedText = "Plugin Uninitalized.";
constexpr const char* kPreview = "_preview";

// The tables the engine reads, built by SFX_Initialize; a later SFX_Initialize replaces them.
struct Tables {
    // Owns the characters `choices` points at. Must not be resized once those pointers are taken,
    // since a short string may keep its text inside the object itself.
    std::vector<std::string> choiceTexts;
    std::vector<const char*> choices;
    std::vector<std::string> setNames;
    // Points at `param` in the same object, so a Tables must stay where it was made; it is passed
    // on by unique_ptr for that reason.
    SFX_FilterInfo filter{};
    SFX_ParamInfo param{};
    std::vector<SFX_ParamValue> values;
    std::vector<SFX_ParamValues> blocks;
    std::vector<SFX_ParamSet> sets;
};

// Set only after g_tables is filled, so true means the tables can be read without a null check.
bool g_initialised = false;
std::unique_ptr<Tables> g_tables;
int g_offered = 0;

// Exists for its address: it lies in this library, so dladdr in MakeRegistry names the plug-in's
// file and not the host's.
void Anchor() {}

// What every query and instance call answers first: 2 uninitialised, 4 a null record, else 0.
uint32_t Refusal(const void* record) {
    if (!g_initialised) {
        return kUninitialised;
    }
    return record == nullptr ? kBadPointer : 0;
}

bool IsFilter(uint32_t low, uint32_t high) {
    return low == kFilterLow && high == kHighWord;
}

// The result points into g_tables and is good until the next successful SFX_Initialize.
const SFX_ParamSet* FindSet(uint32_t low, uint32_t high) {
    if (g_tables == nullptr) {
        return nullptr;
    }
    for (const SFX_ParamSet& set : g_tables->sets) {
        if (set.id.low == low && set.id.high == high) {
            return &set;
        }
    }
    return nullptr;
}

// Strings and vectors get their final size before pointers to their elements are taken; growing
// one later would leave the records dangling. `effects` must be at least 1, as it is the divisor
// below.
std::unique_ptr<Tables> BuildTables(PtEffectRegistry& registry, int effects) {
    auto tables = std::make_unique<Tables>();
    const size_t count = static_cast<size_t>(effects) * 2;
    tables->choiceTexts.resize(count);
    tables->setNames.resize(count);
    for (size_t c = 0; c < count; ++c) {
        // The effects run through twice, plain sets first and previews after. With 2 effects,
        // entries 0 and 1 are plain, and entry 3 is 3 % 2 = 1, the preview of effect 1.
        const std::u16string* name = registry.GetName(static_cast<int>(c % static_cast<size_t>(effects)));
        const std::u16string_view wide = name != nullptr ? std::u16string_view(*name) : std::u16string_view();
        tables->choiceTexts[c] = BoundedName(wide, "");
        tables->setNames[c] = BoundedName(wide, c >= static_cast<size_t>(effects) ? kPreview : "");
    }
    for (const std::string& text : tables->choiceTexts) {
        tables->choices.push_back(text.c_str());
    }
    SFX_FilterInfo& filter = tables->filter;
    filter.id = SFX_ID{kFilterLow, kHighWord};
    filter.name = "FilterName";
    filter.versionText = kVersionText;
    filter.versionHigh = kVersionHigh;
    filter.versionLow = kVersionLow;
    filter.legal = kLegal;
    filter.description = "FilterInfo";
    filter.kind0 = 2;
    filter.kind1 = 2;
    filter.render = &RenderSlideTransition;
    filter.one = 1;
    filter.param = &tables->param;
    SFX_ParamInfo& param = tables->param;
    param.id = SFX_ID{kParamLow, kHighWord};
    param.name = "ParameterName";
    param.kind0 = 5;
    param.kind1 = 5;
    // Fits because `effects` is capped at 127, giving 254; 128 effects would give 256, which wraps
    // to 0.
    param.choiceCount = static_cast<uint8_t>(count);
    param.choices = tables->choices.data();
    tables->values.resize(count);
    tables->blocks.resize(count);
    tables->sets.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const auto index = static_cast<uint32_t>(i);
        tables->values[i].param = &tables->param;
        // The choice equals the set's index, and the render entry derives both the effect and the
        // preview flag from it.
        tables->values[i].choice = static_cast<uint8_t>(i);
        tables->blocks[i] =
            SFX_ParamValues{SFX_ID{kValuesLow + index, kHighWord}, &tables->filter, &tables->values[i]};
        SFX_ParamSet& set = tables->sets[i];
        set.id = SFX_ID{kSetLow + index, kHighWord};
        set.name = tables->setNames[i].c_str();
        set.collection = kCollection;
        set.text = "Text";
        set.zero = 0;
        set.values = &tables->blocks[i];
    }
    return tables;
}

// A copy of the media record's frame format; null when there is no memory.
SFX_FrameFormat* CopyFormat(const SFX_MediaType& media) {
    // The nothrow form keeps an exception from leaving a C export; callers turn null into
    // kNoMemory.
    return new (std::nothrow) SFX_FrameFormat(media.format);
}

bool SameFormat(const SFX_FrameFormat& a, const SFX_FrameFormat& b) {
    // The two values are compared by their bytes, so an unchanged NaN counts as the same format.
    return a.bitsPerPixel == b.bitsPerPixel && a.width == b.width && a.height == b.height &&
           std::memcmp(&a.value0, &b.value0, sizeof a.value0) == 0 &&
           std::memcmp(&a.value1, &b.value1, sizeof a.value1) == 0;
}

} // namespace

std::string BoundedName(std::u16string_view name, std::string_view suffix) {
    std::string text = Os::Utf16ToUtf8(name);
    // The suffix must not exceed MOST_NAME_BYTES, as the subtraction is unsigned. "_preview" takes
    // 8 bytes and leaves 119.
    const size_t room = MOST_NAME_BYTES - suffix.size();
    if (text.size() > room) {
        // text[end] is the first byte dropped; if it continues a character, that character starts
        // before the cut and goes whole. In a text of two-byte characters, 119 falls inside one
        // and end becomes 118.
        size_t end = room;
        // Back to the start of a character: never half a UTF-8 sequence.
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            --end;
        }
        text.resize(end);
    }
    text += suffix;
    return text;
}

std::unique_ptr<PtEffectRegistry> MakeRegistry() {
    PtEffectRegistry::Settings settings;
    Dl_info info{};
    // When the library's path can't be found, settings.folder keeps its default.
    if (dladdr(reinterpret_cast<void*>(&Anchor), &info) != 0 && info.dli_fname != nullptr) {
        const std::filesystem::path self = std::filesystem::absolute(info.dli_fname);
        // From /a/AuthoringPlugins/AsPictureRun.so, two steps up give /a, and the result is
        // /a/TransitionPlugins.
        settings.folder =
            Os::FromNativePath((self.parent_path().parent_path() / "TransitionPlugins").string());
    }
    settings.nameBytes = 128;
    return std::make_unique<PtEffectRegistry>(std::move(settings));
}

// 0 until an initialisation succeeds, which the render entry takes as no limit. SFX_Cleanup
// doesn't reset it.
int OfferedEffects() {
    return g_offered;
}

} // namespace Velmora::PictureRun

using namespace Velmora;
using namespace Velmora::PictureRun;

// C linkage keeps the names unmangled, so the host can find them with dlsym.
#define SFX_EXPORT extern "C" __attribute__((visibility("default")))

SFX_EXPORT SFX_APIVersion* SFX_GetAPIVersion(SFX_APIVersion* version) {
    if (version != nullptr) {
        version->major = 1;
        version->minor = 0;
        version->build = 3;
    }
    return version;
}

SFX_EXPORT const char* SFX_GetErrorMessage(int32_t code) {
    // Comes before the test for 0: while uninitialised even code 0 gets this text.
    if (!g_initialised) {
        return kUninitialisedText;
    }
    if (code == 0) {
        return "";
    }
    return code >= 1 && code <= 13 ? kErrors[code - 1] : kErrors[0];
}

// A failure after the null check leaves the plug-in uninitialised, even if an earlier call had
// succeeded; a null `info` changes nothing.
SFX_EXPORT uint32_t SFX_Initialize(const SFX_InitInfo* info) {
    if (info == nullptr) {
        return kBadPointer;
    }
    // The texts are English whatever the engine's languages; the list is not needed.
    std::unique_ptr<PtEffectRegistry> registry = MakeRegistry();
    int effects = registry->GetCount();
    if (effects <= 0) {
        g_initialised = false;
        return kNoEffect;
    }
    if (effects > MOST_EFFECTS) {
        for (int i = MOST_EFFECTS; i < effects; ++i) {
            const std::u16string* name = registry->GetName(i);
            LFILE_LOG(u"AsPictureRun: %d effects at most; \"%s\" is not offered\n", MOST_EFFECTS,
                      name != nullptr ? *name : std::u16string());
        }
        effects = MOST_EFFECTS;
    }
    std::unique_ptr<Tables> tables;
    // The new tables are built apart, so running out of memory here leaves g_tables as it was and
    // no exception reaches the C caller.
    try {
        tables = BuildTables(*registry, effects);
    } catch (const std::bad_alloc&) {
        g_initialised = false;
        return kNoMemory;
    }
    // The tables of an earlier initialisation go.
    g_tables = std::move(tables);
    g_offered = effects;
    g_initialised = true;
    // The tables hold their own UTF-8 copies of the names, so they need nothing from the registry
    // any more.
    registry->Clear();
    return 0;
}

// Records already handed out stay readable, as the tables remain. Instances must be disposed of
// first: afterwards SFX_DisposeInstance answers 2 and frees nothing.
SFX_EXPORT void SFX_Cleanup() {
    g_initialised = false;
}

SFX_EXPORT uint32_t SFX_GetPluginInformation(SFX_PluginInfo* info) {
    if (const uint32_t refusal = Refusal(info)) {
        return refusal;
    }
    info->maker = kMaker;
    info->zero0 = 0;
    info->kind = 0x00020000;
    info->name = kPluginName;
    info->zero1 = 0;
    info->one = 1;
    info->id = kPluginId;
    info->versionText = kVersionText;
    info->versionHigh = kVersionHigh;
    info->versionLow = kVersionLow;
    info->legal = kLegal;
    info->description = kDescription;
    info->language = kEnglish;
    info->paramSetCount = static_cast<uint16_t>(g_tables->sets.size());
    info->filterCount = 1;
    return 0;
}

SFX_EXPORT uint32_t SFX_GetFilterInfoByIndex(uint16_t index, SFX_FilterInfo* out) {
    // The record is tested before the index, so a null record with a bad index gives 4, not 5.
    if (const uint32_t refusal = Refusal(out)) {
        return refusal;
    }
    if (index >= 1) {
        return kBadFilterIndex;
    }
    *out = g_tables->filter;
    return 0;
}

SFX_EXPORT uint32_t SFX_GetFilterInfoByID(uint32_t low, uint32_t high, SFX_FilterInfo* out) {
    if (const uint32_t refusal = Refusal(out)) {
        return refusal;
    }
    if (!IsFilter(low, high)) {
        return kBadFilterId;
    }
    *out = g_tables->filter;
    return 0;
}

SFX_EXPORT uint32_t SFX_GetParamSetByIndex(uint16_t index, SFX_ParamSet* out) {
    if (const uint32_t refusal = Refusal(out)) {
        return refusal;
    }
    if (index >= static_cast<uint16_t>(g_tables->sets.size())) {
        return kBadSetIndex;
    }
    *out = g_tables->sets[index];
    return 0;
}

SFX_EXPORT uint32_t SFX_GetParamSetByID(uint32_t low, uint32_t high, SFX_ParamSet* out) {
    if (const uint32_t refusal = Refusal(out)) {
        return refusal;
    }
    const SFX_ParamSet* set = FindSet(low, high);
    if (set == nullptr) {
        return kBadSetId;
    }
    *out = *set;
    return 0;
}

// The checks come before the first write, so a refused call leaves the instance untouched. Only
// kNoMemory returns with the id and values written and a null format.
SFX_EXPORT uint32_t SFX_CreateInstanceByID(uint32_t low, uint32_t high, SFX_Instance* instance,
                                           const SFX_MediaType* media) {
    if (!g_initialised) {
        return kUninitialised;
    }
    if (instance == nullptr || media == nullptr) {
        return kBadPointer;
    }
    const SFX_ParamSet* set = FindSet(low, high);
    if (set == nullptr) {
        return kBadSetId;
    }
    // A frame of no pixels is no picture.
    if (media->kind != kPictureMedia || media->format.width == 0 || media->format.height == 0) {
        return kBadMediaType;
    }
    if (media->format.bitsPerPixel != 24 && media->format.bitsPerPixel != 32) {
        return kBadPixelFormat;
    }
    instance->id = set->id;
    // The copied block still points at a value in g_tables, so an instance is good only until the
    // next successful SFX_Initialize.
    instance->values = *set->values;
    // Overwrites the old pointer without freeing it; a live instance must be disposed of before
    // its record is used again.
    instance->format = CopyFormat(*media);
    return instance->format != nullptr ? 0 : kNoMemory;
}

SFX_EXPORT uint32_t SFX_UpdateInstance(SFX_Instance* instance, const SFX_MediaType* media) {
    if (!g_initialised) {
        return kUninitialised;
    }
    if (instance == nullptr || media == nullptr || instance->format == nullptr) {
        return kBadPointer;
    }
    // An unchanged format keeps its copy, and pointers to it stay good.
    if (SameFormat(*instance->format, media->format)) {
        return 0;
    }
    if (media->format.width == 0 || media->format.height == 0) {
        return kBadMediaType;
    }
    // If the copy then fails, format is null: later updates answer 4 and the render entry refuses
    // the instance.
    delete instance->format;
    instance->format = CopyFormat(*media);
    return instance->format != nullptr ? 0 : kNoMemory;
}

SFX_EXPORT uint32_t SFX_DisposeInstance(SFX_Instance* instance) {
    if (const uint32_t refusal = Refusal(instance)) {
        return refusal;
    }
    delete instance->format;
    // Makes a second dispose harmless, since deleting null does nothing.
    instance->format = nullptr;
    return 0;
}
