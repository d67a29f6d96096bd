// LFontFamily: the font families of a window's device context, each name once.
#include "CoreKit/LFontFamily.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LString.h"
#include "CoreKit/LWindow.h"
#include "UiRuntime/Window.h"
#include "os/Text.h"

#include <algorithm>
#include <memory>
#include <new>

namespace Velmora {

namespace {

struct Gathering {
    std::vector<LString>* names;
    bool outOfMemory = false;
};

// Releases the context however the enumeration ends.
struct ReleasedDc {
    HWND window;
    HDC dc;
    ~ReleasedDc() { ReleaseDC(window, dc); }
};

} // namespace

LFontFamily::LFontFamily(const LWindow& window, LOGFONTW& font) : m_names(nullptr) {
    std::unique_ptr<std::vector<LString>> names;
    try {
        names = std::make_unique<std::vector<LString>>();
    } catch (const std::bad_alloc&) {
        throw OutOfMemoryException("LFontFamily::LFontFamily");
    }
    HWND hwnd = window.GetHwnd(); // an InvalidWindowException frees the list on the way out
    ReleasedDc release{hwnd, window.GetDC()};
    HDC dc = release.dc;
    Gathering gathering{names.get()};
    EnumFontFamiliesExW(dc, &font, &LFontFamily::EnumFontFamExProc, reinterpret_cast<intptr_t>(&gathering), 0);
    if (gathering.outOfMemory) {
        throw OutOfMemoryException("LFontFamily::LFontFamily");
    }
    m_names = names.release();
}

LFontFamily::~LFontFamily() {
    delete m_names;
}

int LFontFamily::EnumFontFamExProc(const LOGFONTW* font, const TEXTMETRICW*, uint32_t fontType, intptr_t data) {
    auto& gathering = *reinterpret_cast<Gathering*>(data);
    if (fontType != TRUETYPE_FONTTYPE || font->lfFaceName[0] == u'@') {
        return 1;
    }
    LString name(font->lfFaceName);
    std::u16string_view text(name.GetString());
    // Only an equal name is a duplicate: "Arial Black" listed first must not hide "Arial".
    bool listed = std::any_of(gathering.names->begin(), gathering.names->end(), [&](const LString& known) {
        return Os::CompareNoCase(known.GetString(), text) == 0;
    });
    if (!listed) {
        try {
            gathering.names->push_back(name);
        } catch (const std::bad_alloc&) {
            gathering.outOfMemory = true;
            return 0;
        }
    }
    return 1;
}

int LFontFamily::GetCount() const {
    return static_cast<int>(m_names->size());
}

const LString& LFontFamily::GetFontName(unsigned index) const {
    if (index >= m_names->size()) {
        throw ArrayIndexOutOfBoundsException("LFontFamily::GetFontName");
    }
    return (*m_names)[index];
}

} // namespace Velmora
