// Manifest: movies, slide shows, style menus, links and DVD-ROM entries as XML.
#include "Manifest.h"

#include "Engine.h"

#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileReader.h"
#include "CoreKit/LXmlFileWriter.h"

#include <algorithm>

namespace Velmora::AsEngine {
namespace {

LString Seconds(double value) {
    LString text;
    text.Format(u"%.3f", value);
    return text;
}

LString Number(uint64_t value) {
    LString text;
    text.Format(u"%I64u", value);
    return text;
}

size_t IndexIn(const std::vector<ObjectRef>& list, ObjectRef ref) {
    return static_cast<size_t>(std::find(list.begin(), list.end(), ref) - list.begin()) + 1;
}

// "movie 2", "chapter 2.1", "slideshow 1", "slide 1.3", "stylemenu 1", "null", or "" for none.
std::u16string ProgramName(const ProjectModel& model, ObjectRef ref) {
    const Object* object = model.FindObject(ref);
    LString name;
    if (dynamic_cast<const Movie*>(object)) {
        name.Format(u"movie %u", static_cast<unsigned>(IndexIn(model.movies, ref)));
    } else if (const Chapter* chapter = dynamic_cast<const Chapter*>(object)) {
        const Movie* movie = model.Find<Movie>(chapter->movie);
        name.Format(u"chapter %u.%u", static_cast<unsigned>(IndexIn(model.movies, chapter->movie)),
                    static_cast<unsigned>(movie ? IndexIn(movie->chapters, ref) : 0));
    } else if (dynamic_cast<const Slideshow*>(object)) {
        name.Format(u"slideshow %u", static_cast<unsigned>(IndexIn(model.slideshows, ref)));
    } else if (const Slide* slide = dynamic_cast<const Slide*>(object)) {
        const Slideshow* show = model.Find<Slideshow>(slide->slideshow);
        name.Format(u"slide %u.%u", static_cast<unsigned>(IndexIn(model.slideshows, slide->slideshow)),
                    static_cast<unsigned>(show ? IndexIn(show->slides, ref) : 0));
    } else if (dynamic_cast<const StyleMenu*>(object)) {
        name.Format(u"stylemenu %u", static_cast<unsigned>(IndexIn(model.styleMenus, ref)));
    } else if (dynamic_cast<const Menu*>(object)) {
        name.Format(u"menu %u", static_cast<unsigned>(IndexIn(model.menus, ref)));
    } else if (dynamic_cast<const NullProgram*>(object)) {
        name.SetString(u"null");
    }
    return name.Text();
}

void WriteTracks(LXmlFileWriter& w, const ProjectModel& model, const Program& program) {
    for (ObjectRef ref : program.tracks) {
        const Track* track = model.Find<Track>(ref);
        if (!track) {
            continue;
        }
        w.WriteStartElement(u"Track");
        w.WriteAttributeString(u"type", track->type == kTrackVideo ? u"video" : track->type == kTrackAudio ? u"audio" : u"subtitle");
        for (const Segment& segment : track->segments) {
            const Stream* stream = model.Find<Stream>(segment.stream);
            w.WriteStartElement(u"Segment");
            w.WriteAttributeString(u"file", stream ? LString(stream->facts.path) : LString());
            w.WriteAttributeString(u"start", Seconds(segment.start));
            w.WriteAttributeString(u"length", Seconds(segment.length));
            w.WriteEndElement();
        }
        w.WriteEndElement();
    }
}

void WriteMovies(LXmlFileWriter& w, const ProjectModel& model) {
    for (ObjectRef ref : model.movies) {
        const Movie* movie = model.Find<Movie>(ref);
        w.WriteStartElement(u"Movie");
        w.WriteAttributeString(u"name", LString(ProgramName(model, ref)));
        w.WriteAttributeString(u"duration", Seconds(MovieDuration(model, *movie)));
        if (model.Find<Program>(movie->postLink)) {
            w.WriteAttributeString(u"post", LString(ProgramName(model, movie->postLink)));
        }
        WriteTracks(w, model, *movie);
        for (ObjectRef chapterRef : movie->chapters) {
            w.WriteStartElement(u"Chapter");
            w.WriteAttributeString(u"time", Seconds(model.Find<Chapter>(chapterRef)->time));
            w.WriteEndElement();
        }
        for (const SeamlessBreak& seamless : movie->seamlessBreaks) {
            w.WriteStartElement(u"SeamlessBreak");
            w.WriteAttributeString(u"before", Number(seamless.beforeSegment));
            w.WriteAttributeString(u"flag", seamless.flag ? u"1" : u"0");
            w.WriteEndElement();
        }
        w.WriteEndElement();
    }
}

void WriteSlideshows(LXmlFileWriter& w, const ProjectModel& model) {
    for (ObjectRef ref : model.slideshows) {
        const Slideshow* show = model.Find<Slideshow>(ref);
        w.WriteStartElement(u"Slideshow");
        w.WriteAttributeString(u"name", LString(ProgramName(model, ref)));
        w.WriteAttributeString(u"duration", Seconds(SlideshowDuration(model, *show)));
        WriteTracks(w, model, *show);
        for (ObjectRef slideRef : show->slides) {
            const Slide* slide = model.Find<Slide>(slideRef);
            const Stream* picture = model.Find<Stream>(slide->picture);
            w.WriteStartElement(u"Slide");
            w.WriteAttributeString(u"picture", picture ? LString(picture->facts.path) : LString());
            w.WriteAttributeString(u"duration", Seconds(slide->duration));
            w.WriteEndElement();
        }
        w.WriteEndElement();
    }
}

void WriteStyleMenus(LXmlFileWriter& w, const ProjectModel& model) {
    for (ObjectRef ref : model.styleMenus) {
        const StyleMenu* menu = model.Find<StyleMenu>(ref);
        const Style* style = model.Find<Style>(menu->style);
        w.WriteStartElement(u"StyleMenu");
        w.WriteAttributeString(u"name", LString(ProgramName(model, ref)));
        w.WriteAttributeString(u"style", style ? LString(style->definition.name) : LString());
        w.WriteAttributeString(u"title", LString(menu->title));
        const std::vector<uint32_t> pages = StyleMenuPages(model, *menu);
        for (size_t i = 0; i < menu->links.size(); ++i) {
            w.WriteStartElement(u"Link");
            w.WriteAttributeString(u"button", Number(i + 1));
            w.WriteAttributeString(u"page", Number(pages[i]));
            w.WriteAttributeString(u"target", LString(ProgramName(model, menu->links[i].target)));
            w.WriteAttributeString(u"title", LString(menu->links[i].title));
            if (const char16_t* navigation = NavigationKindName(menu->links[i].navigation)) {
                w.WriteAttributeString(u"navigation", navigation);
            }
            w.WriteEndElement();
        }
        w.WriteEndElement();
    }
}

} // namespace

void WriteManifest(const ProjectModel& model, const std::u16string& path, const std::u16string& volumeName) {
    LXmlFileWriter w;
    w.Open(LString(path));
    w.WriteStartElement(u"AuthoringManifest");
    w.WriteAttributeString(u"volume", LString(volumeName));
    w.WriteAttributeString(u"tv", model.tv == 2 ? u"PAL" : u"NTSC");
    w.WriteAttributeString(u"type", Number(static_cast<uint64_t>(model.kind)));
    WriteMovies(w, model);
    WriteSlideshows(w, model);
    WriteStyleMenus(w, model);
    const ObjectRef first = model.FindObject(model.firstPlay) ? model.firstPlay : model.nullProgram;
    w.WriteStartElement(u"FirstPlay");
    w.WriteAttributeString(u"target", LString(ProgramName(model, first)));
    w.WriteEndElement();
    for (const RomEntry& entry : model.rom) {
        w.WriteStartElement(u"Rom");
        w.WriteAttributeString(u"path", LString(entry.pathOnDisc));
        w.WriteAttributeString(u"size", Number(entry.sizeBytes));
        w.WriteEndElement();
    }
    w.WriteEndElement();
    w.Close();
}

std::u16string ReadManifestVolume(const std::u16string& path) {
    try {
        LXmlFileReader reader{LString(path)};
        LString volume;
        if (reader.ReadStartElement(u"AuthoringManifest") && reader.ReadAttributeString(u"volume", volume)) {
            return volume.Text();
        }
    } catch (const std::exception&) {
    }
    return {};
}

} // namespace Velmora::AsEngine
