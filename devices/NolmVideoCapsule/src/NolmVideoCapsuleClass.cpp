// The class: the capsule checks of a source bag and the routes to the converters.
#include "NolmVideoCapsuleClass.h"

#include "NolmExtendedStreamConverter.h"
#include "NolmVideoCapsuleModule.h"
#include "NolmVideoCapsuleObject.h"
#include "NolmVideoCapsuleConverter.h"

#include "COM/ModuleLoader.h"

#include <cwctype>
#include <dlfcn.h>
#include <new>
#include <string>

namespace Velmora::NolmVideoCapsule {
namespace {

constexpr LONG kClassKindId = 11110;
constexpr LONG kMediaKindId = 11112;
constexpr LONG kMainFileId = 500;
constexpr LONG kBookmarkFileId = 516;

// Only the letters A to Z of `text` are folded, so `ending` must be passed in lower case:
// "CLIP.MPG" matches ".mpg", but an ending of ".MPG" would match nothing. A text shorter than the
// ending, an empty one included, never matches.
bool EndsWith(const std::u16string& text, const std::u16string& ending) {
    if (text.size() < ending.size()) {
        return false;
    }
    for (size_t i = 0; i < ending.size(); ++i) {
        // Aligns the two tails: for "a.mpg" and ".mpg" the first index is 5 - 4 + 0 = 1, the dot.
        char16_t c = text[text.size() - ending.size() + i];
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
        if (c != ending[i]) {
            return false;
        }
    }
    return true;
}

// The text of property `id`; empty when it is missing, no text or empty.
std::u16string Text(INolmMedia* bag, LONG id) {
    VARIANT value;
    VariantInit(&value);
    std::u16string text;
    // The type is tested before `bstrVal` is read, since the union holds something else for other
    // types; a null BSTR is a valid empty string and must not reach the assignment.
    if (SUCCEEDED(bag->GetProperty(id, &value)) && value.vt == VT_BSTR && value.bstrVal != nullptr) {
        text = value.bstrVal;
    }
    // Frees the BSTR, which is why `text` took its own copy first. After a failed read the variant
    // is still the empty one from VariantInit.
    VariantClear(&value);
    return text;
}

// False when the media kind reads as something else than 2; `required` also refuses a bag without it.
bool IsCapsuleKind(INolmMedia* bag, bool required, LONG kind = kCapsuleMediaKind) {
    VARIANT value;
    VariantInit(&value);
    if (FAILED(bag->GetProperty(kMediaKindId, &value))) {
        // GetObject passes false and so accepts a source that states no kind; both converter
        // routes pass true.
        return !required;
    }
    // Only a VT_I4 counts, so the same number stored as text or in another integer type is
    // refused.
    const bool matches = value.vt == VT_I4 && value.lVal == kind;
    VariantClear(&value);
    return matches;
}

// A capsule source: a main file of MPEG or ".nlev" and a bookmark file.
bool HasCapsuleFiles(INolmMedia* source) {
    const std::u16string main = Text(source, kMainFileId);
    const int kind = main.empty() ? 0 : MainFileKind(main.c_str());
    // An ".avi" main file has kind 3 and is refused here even with a bookmark file. The bookmark
    // path only has to be present; its extension is not looked at.
    return !Text(source, kBookmarkFileId).empty() && (kind == 4 || kind == 6);
}

// One side file named with its own extension: 516, 515, 518 and 517, in this order.
bool HasSideFile(INolmMedia* source) {
    const std::pair<LONG, const char16_t*> files[] = {
        {516, u".nlbm"}, {515, u".nlfr"}, {518, u".nlix"}, {517, u".amf"}};
    for (const auto& [id, ending] : files) {
        // A missing property reads as empty text, which is shorter than every ending, so it simply
        // moves on to the next id. The extension must belong to its own id: an ".nlix" path under
        // 516 does not count.
        if (EndsWith(Text(source, id), ending)) {
            return true;
        }
    }
    return false;
}

// The capsule converter, for a capsule source and a playback destination (kind 4).
HRESULT MakePlaybackConverter(INolmMedia* source, INolmMedia* destination, REFIID iid, void** converter) {
    // The null test has to come first, because the kind check calls into `destination`. `source`
    // is not tested: the caller must pass a non-null one.
    if (destination == nullptr || !IsCapsuleKind(source, true) || !IsCapsuleKind(destination, true, NOLM_MEDIA_PREVIEW) ||
        !HasCapsuleFiles(source)) {
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    CUnknown* made = CNolmVideoCapsuleConverter::CreateInstance(nullptr, &hr);
    if (made == nullptr) {
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    }
    auto* playback = static_cast<CNolmVideoCapsuleConverter*>(made);
    // This reference keeps the converter alive during setup. The release at the end drops it, so
    // after a failure the object goes away, and after success only the reference taken by the
    // query remains, which belongs to the caller.
    playback->NonDelegatingAddRef();
    hr = playback->SetConverterSource(IID_INolmMedia, source);
    if (SUCCEEDED(hr)) {
        hr = playback->SetConverterDestination(IID_INolmMedia, destination);
    }
    if (SUCCEEDED(hr)) {
        hr = playback->NonDelegatingQueryInterface(iid, converter);
    }
    playback->NonDelegatingRelease();
    return hr;
}

} // namespace

// Judged by the name alone, the file is not opened: "Movie.MPEG" gives 4, "a.nlev" 6, "a.avi" 3,
// and null or any other name 0.
int MainFileKind(const char16_t* path) {
    const std::u16string name = path != nullptr ? path : u"";
    if (EndsWith(name, u".mpg") || EndsWith(name, u".mpeg")) {
        return 4;
    }
    if (EndsWith(name, u".nlev")) {
        return 6;
    }
    return EndsWith(name, u".avi") ? 3 : 0;
}

// The lock taken here is given back in the destructor, so the two calls must stay paired.
CNolmVideoCapsuleClass::CNolmVideoCapsuleClass(IUnknown* outer) : CUnknown(u"NolmVideoCapsuleClass", outer) {
    LockModule(true);
}

CNolmVideoCapsuleClass::~CNolmVideoCapsuleClass() {
    LockModule(false);
}

CUnknown* CNolmVideoCapsuleClass::CreateInstance(IUnknown* outer, HRESULT* hr) {
    auto* made = new (std::nothrow) CNolmVideoCapsuleClass(outer);
    if (made == nullptr && hr != nullptr) {
        *hr = E_OUTOFMEMORY;
    }
    return made;
}

HRESULT CNolmVideoCapsuleClass::NonDelegatingQueryInterface(REFIID iid, void** object) {
    if (iid == IID_INolmClass) {
        return GetInterface(static_cast<INolmClass*>(this), object);
    }
    return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CNolmVideoCapsuleClass::OpenClass(LONG) {
    // "PicTuneSet.dll" beside the plug-in: its export of the same name, called once.
    const std::string module = ModulePathOf(reinterpret_cast<const void*>(&MainFileKind));
    const size_t slash = module.find_last_of('/');
    if (slash == std::string::npos) {
        return S_OK;
    }
    // A missing library or export is no error: the tuning is skipped and the class still opens.
    if (void* library = dlopen((module.substr(0, slash + 1) + "libPicTuneSet.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (auto* tune = reinterpret_cast<void (*)()>(dlsym(library, "PicTuneSet"))) {
            tune();
        }
        dlclose(library);
    }
    return S_OK;
}

HRESULT CNolmVideoCapsuleClass::GetProperty(LONG id, VARIANT* value) {
    if (value != nullptr) {
        VariantInit(value);
        // VariantInit sets only the type. Clearing the 64-bit member leaves no stale upper half
        // beside the 32-bit `lVal`, and an unknown id returns an empty variant with E_FAIL.
        value->ullVal = 0;
    }
    if (id != kClassKindId && id != kMediaKindId) {
        return E_FAIL;
    }
    // A null `value` is allowed and just asks whether the id is known.
    if (value != nullptr) {
        value->vt = VT_I4;
        value->lVal = id == kClassKindId ? kCapsuleClassKind : kCapsuleMediaKind;
    }
    return S_OK;
}

HRESULT CNolmVideoCapsuleClass::GetObject(REFIID, INolmMedia* source, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (source == nullptr || !IsCapsuleKind(source, false) || !HasCapsuleFiles(source)) {
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    CUnknown* made = CNolmVideoCapsuleObject::CreateInstance(nullptr, &hr);
    if (made == nullptr) {
        return hr;
    }
    auto* capsule = static_cast<CNolmVideoCapsuleObject*>(made);
    capsule->NonDelegatingAddRef();
    capsule->SetObjectSource(IID_INolmMedia, source);
    hr = capsule->NonDelegatingQueryInterface(iid, object);
    capsule->NonDelegatingRelease();
    return hr;
}

// The playback converter is tried first, and any failure there, not just a mismatch, falls through
// to the side files. A null destination therefore rules out playback but not the second route.
HRESULT CNolmVideoCapsuleClass::GetConverter(REFIID, INolmMedia* source, REFIID, INolmMedia* destination,
                                             REFIID iid, void** converter) {
    if (converter == nullptr) {
        return E_POINTER;
    }
    *converter = nullptr;
    if (source != nullptr && SUCCEEDED(MakePlaybackConverter(source, destination, iid, converter))) {
        return S_OK;
    }
    // Else the side files' converter.
    if (source == nullptr || !IsCapsuleKind(source, true) || !HasSideFile(source)) {
        return E_FAIL;
    }
    HRESULT hr = S_OK;
    CUnknown* made = CNolmExtendedStreamConverter::CreateInstance(nullptr, &hr);
    if (made == nullptr) {
        return E_FAIL;
    }
    auto* stream = static_cast<CNolmExtendedStreamConverter*>(made);
    stream->NonDelegatingAddRef();
    hr = stream->SetConverterSource(IID_INolmMedia, source);
    stream->SetConverterDestination(IID_INolmMedia, destination);
    if (SUCCEEDED(hr)) {
        hr = stream->NonDelegatingQueryInterface(iid, converter);
    }
    stream->NonDelegatingRelease();
    // Callers see only S_OK or E_FAIL from this route, whatever code the setup or the query gave.
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

} // namespace Velmora::NolmVideoCapsule
