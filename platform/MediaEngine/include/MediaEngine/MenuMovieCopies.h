// MenuMovieCopies: the movies of a menu render decoded once, into pictures of the menu's own size.
#pragma once

#include "MediaEngine/MediaEngineExport.h"

#include <cstdint>
#include <string>

class TImage;

namespace Velmora {

// While one lives, the process renders menus: a movie its pages read that is larger than the menu's
// pictures (width x height) is decoded once, in order, each picture scaled to fit the menu's pictures
// at the movie's shape (an interlaced one from its first field, by area averaging) and kept in a file
// of that render in `folder` (4:2:0 planes as they are); every page of the render then reads that copy
// instead of the movie. The copy is made in runs, each from the first time a page asks for that no
// run holds or nears (within two seconds) and on a thread of its own, as far as the pages read (64
// pictures ahead of the furthest one asked for): the parts of a long movie no page shows are not
// decoded. A picture is the one the movie's own picture shows at that time. A movie no larger than
// the menu's pictures is read as it is. When it goes, the copies stop and their files are removed
// (pictures already made stay readable by the pictures that read them until these go). Any thread.
class MEDIAENGINE_API MenuMovieCopies {
public:
    MenuMovieCopies(std::string folder, int width, int height);
    ~MenuMovieCopies();
    MenuMovieCopies(const MenuMovieCopies&) = delete;
    MenuMovieCopies& operator=(const MenuMovieCopies&) = delete;

    // A new movie picture (a TImage of the movie kind, opened) over the copy of the movie at `path`
    // (UTF-16), made on the first ask; null when no render is under way, the file holds no movie or
    // its pictures are no larger than the render's. Owned by the caller.
    static TImage* CreatePicture(const char16_t* path);

    // The size a `width` x `height` picture is copied at into a `boxWidth` x `boxHeight` one: the
    // largest of its shape within the box (each side at least 1).
    static void FitSize(int width, int height, int boxWidth, int boxHeight, int& fitWidth, int& fitHeight);

    struct Render; // what the render holds (inside the engine)

private:
    Render* m_render;
};

} // namespace Velmora
