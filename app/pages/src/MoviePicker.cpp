// The content picker of the capture page's import button.
#include "ReelcraftPages/MoviePicker.h"

#include <mutex>

namespace Velmora {
namespace {
std::mutex g_moviePickerLock;
MoviePicker g_moviePicker;
} // namespace

void SetMoviePicker(MoviePicker picker) {
    std::lock_guard lock(g_moviePickerLock);
    g_moviePicker = std::move(picker);
}

MoviePick PickMovies(CWnd* owner) {
    MoviePicker picker;
    {
        std::lock_guard lock(g_moviePickerLock);
        picker = g_moviePicker;
    }
    return picker ? picker(owner) : MoviePick{};
}

} // namespace Velmora
