// LVideoSourceList: the owned copies of movie records.
#include "Utility/LVideoSourceList.h"

namespace Velmora {

LVideoSourceList::LVideoSourceList() = default;

LVideoSourceList::LVideoSourceList(const LVideoSource& source) {
    AddVideoSource(source);
}

const LVideoSource& LVideoSourceList::GetVideoSource(unsigned index) const {
    return m_sources.At(index, "LVideoSourceList::GetVideoSource");
}

void LVideoSourceList::Dispose() {
    m_sources.ForEach([](const LVideoSource& source) {
        // The mark lives in the record that every copy of the file shares.
        LFile video(source.GetSourceFile());
        video.SetFileRemovedAfterDestroy(true);
    });
    Clear();
}

LVideoSource LVideoSourceList::PopFront() {
    return m_sources.PopFront("LVideoSourceList::PopFront");
}

void LVideoSourceList::SetConversionState(const LMpegConversionState& state) {
    m_sources.ForEach([&state](LVideoSource& source) { source.SetConversionState(state); });
}

} // namespace Velmora
