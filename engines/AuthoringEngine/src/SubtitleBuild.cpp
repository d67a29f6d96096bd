// SubtitleBuild: subtitle texts as DVD subpictures. Each text is laid out with Pango and drawn with
// Cairo, without antialiasing, into a picture of its rectangle; spumux multiplexes the pictures,
// each shown from its start to its end, into the title's program stream.
#include "SubtitleBuild.h"

#include "MenuBuild.h"
#include "TitleRender.h"

#include "CoreKit/LString.h"
#include "CoreKit/LXmlFileWriter.h"
#include "os/Text.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace Velmora::AsEngine {
namespace {

namespace fs = std::filesystem;

std::u16string TextOf(const fs::path& path) {
    return Os::Utf8ToUtf16(path.string());
}

LString Number(uint32_t value) {
    LString text;
    text.Format(u"%u", static_cast<unsigned>(value));
    return text;
}

// spumux's times: hours, minutes, seconds and hundredths.
LString SpuTime(double seconds) {
    const long hundredths = std::lround(std::max(0.0, seconds) * 100.0);
    LString text;
    text.Format(u"%02ld:%02ld:%02ld.%02ld", hundredths / 360000, hundredths / 6000 % 60,
                hundredths / 100 % 60, hundredths % 100);
    return text;
}

// The outline drawn around the letters, in pixels.
constexpr double kOutlineWidth = 3.0;
// A text without a size of its own.
constexpr int32_t kDefaultFontSize = 24;

// Sets the source to entry `index` of the program's colour table at opacity `contrast` (0 to 15);
// answers false when the colour is not drawn at all.
bool SetColour(cairo_t* cr, const Program& program, uint8_t index, uint8_t contrast) {
    if (contrast == 0) {
        return false;
    }
    const AS_Color& colour = program.colors[index & 15];
    cairo_set_source_rgba(cr, colour.value[0] / 255.0, colour.value[1] / 255.0, colour.value[2] / 255.0,
                          std::min<uint8_t>(contrast, 15) / 15.0);
    return true;
}

// The rectangle of a subtitle inside the picture; empty when nothing of it is.
AS_Rect ClippedRect(const AS_Rect& rect, int32_t height) {
    AS_Rect clipped{};
    clipped.left = std::clamp(rect.left, 0, kStylePictureWidth);
    clipped.top = std::clamp(rect.top, 0, height);
    clipped.right = std::clamp(rect.right, 0, kStylePictureWidth);
    clipped.bottom = std::clamp(rect.bottom, 0, height);
    // Subpictures are drawn by fields: an even top and height keep both fields whole.
    clipped.top &= ~1;
    clipped.bottom &= ~1;
    return clipped;
}

// Draws `subtitle` into the PNG `png` of the rectangle's size: its background filled, then the text
// (centred in the rectangle, wrapped at its width; aligned left, centred or right) with its outline
// and body.
void DrawSubtitle(PangoFontMap* fonts, const fs::path& png, const Program& program, const Subtitle& subtitle,
                  const AS_Rect& rect) {
    const AS_Layout& layout = subtitle.layout;
    const int32_t width = rect.right - rect.left, height = rect.bottom - rect.top;
    const SubpictureCanvas canvas(width, height);
    cairo_t* cr = canvas.Cr();
    if (SetColour(cr, program, layout.backColor, layout.backContrast)) {
        cairo_paint(cr);
    }

    PangoContext* context = pango_font_map_create_context(fonts);
    pango_cairo_update_context(cr, context);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    PangoLayout* text = pango_layout_new(context);

    PangoFontDescription* font = pango_font_description_from_string(
        subtitle.fontName.empty() ? "Sans" : Os::Utf16ToUtf8(subtitle.fontName).c_str());
    const int32_t size = layout.fontSize > 0 ? std::min(layout.fontSize, height * 2) : kDefaultFontSize;
    pango_font_description_set_absolute_size(font, static_cast<double>(size) * PANGO_SCALE);
    pango_font_description_set_weight(font, (layout.fontStyle & 1) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(font, (layout.fontStyle & 2) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(text, font);
    pango_font_description_free(font);
    if (layout.fontStyle & 4) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        pango_layout_set_attributes(text, attributes);
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_width(text, width * PANGO_SCALE);
    pango_layout_set_wrap(text, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(text, layout.align == 2   ? PANGO_ALIGN_LEFT
                                     : layout.align == 4 ? PANGO_ALIGN_RIGHT
                                                         : PANGO_ALIGN_CENTER);
    const std::string utf8 = Os::Utf16ToUtf8(subtitle.text);
    pango_layout_set_text(text, utf8.c_str(), static_cast<int>(utf8.size()));
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(text, &textWidth, &textHeight);
    cairo_move_to(cr, 0, std::max(0, (height - textHeight) / 2));
    pango_cairo_layout_path(cr, text);
    if (SetColour(cr, program, layout.outlineColor, layout.outlineContrast)) {
        cairo_set_line_width(cr, kOutlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    if (SetColour(cr, program, layout.bodyColor, layout.bodyContrast)) {
        cairo_fill_preserve(cr);
    }
    cairo_new_path(cr);
    g_object_unref(text);
    g_object_unref(context);
    canvas.Save(png);
}

// A font map of the build's own, so what it loads is let go when the subtitles are drawn.
struct FontMap {
    PangoFontMap* map = pango_cairo_font_map_new();
    FontMap() = default;
    FontMap(const FontMap&) = delete;
    FontMap& operator=(const FontMap&) = delete;
    ~FontMap() { g_object_unref(map); }
};

} // namespace

bool SubtitleShown(const ProjectModel& project, const Subtitle& subtitle) {
    const AS_Rect rect = ClippedRect(subtitle.layout.rect, PictureHeight(project));
    return rect.right > rect.left && rect.bottom > rect.top;
}

std::vector<SubtitleStream> SubtitleStreamsOf(const ProjectModel& project, const Program& program) {
    std::vector<SubtitleStream> streams;
    for (ObjectRef ref : program.tracks) {
        const Track* track = project.Find<Track>(ref);
        const auto shown = [&](const Subtitle& subtitle) { return SubtitleShown(project, subtitle); };
        if (track && track->type == kTrackSubtitle &&
            std::any_of(track->subtitles.begin(), track->subtitles.end(), shown)) {
            streams.push_back({track->subtitles, track->languageCode, track->subtitleDisplayMode});
        }
    }
    return streams;
}

void MuxSubtitles(const ProjectModel& project, const Program& program,
                  const std::vector<SubtitleStream>& tracks, const fs::path& title, const BuildTarget& target,
                  IBuildProgress& progress, double at) {
    const int32_t height = PictureHeight(project);
    const std::string base = (title.parent_path() / title.stem()).string();
    const FontMap fonts;
    for (size_t s = 0; s < tracks.size(); ++s) {
        const std::string stream = base + "-sub" + std::to_string(s);
        const fs::path xml = stream + ".xml";
        LXmlFileWriter w;
        w.Open(LString(TextOf(xml)));
        w.WriteStartElement(u"subpictures");
        w.WriteAttributeString(u"format", project.tv == 2 ? u"PAL" : u"NTSC");
        w.WriteStartElement(u"stream");
        // spumux wants the pictures in time order.
        std::vector<const Subtitle*> ordered;
        for (const Subtitle& subtitle : tracks[s].texts) {
            ordered.push_back(&subtitle);
        }
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const Subtitle* a, const Subtitle* b) { return a->start < b->start; });
        for (size_t i = 0; i < ordered.size(); ++i) {
            const AS_Rect rect = ClippedRect(ordered[i]->layout.rect, height);
            if (rect.right <= rect.left || rect.bottom <= rect.top) {
                continue;
            }
            const fs::path png = stream + "-" + std::to_string(i + 1) + ".png";
            DrawSubtitle(fonts.map, png, program, *ordered[i], rect);
            w.WriteStartElement(u"spu");
            w.WriteAttributeString(u"start", SpuTime(ordered[i]->start));
            w.WriteAttributeString(u"end", SpuTime(ordered[i]->end));
            w.WriteAttributeString(u"image", LString(TextOf(png)));
            w.WriteAttributeString(u"xoffset", Number(static_cast<uint32_t>(rect.left)));
            w.WriteAttributeString(u"yoffset", Number(static_cast<uint32_t>(rect.top)));
            w.WriteEndElement();
        }
        w.WriteEndElement();
        w.WriteEndElement();
        w.Close();

        RemoveUnlessKept muxed{stream + ".mpg"};
        Os::ChildProgramSetup setup;
        setup.program = u"spumux";
        setup.arguments = {u"-m", u"dvd", u"-s", Number(static_cast<uint32_t>(s)).Text(), TextOf(xml)};
        setup.standardInput = TextOf(title);
        setup.standardOutput = {Os::ChildStream::Kind::ReplaceFile, TextOf(muxed.path)};
        RunBuildChild(setup, u"spumux", target, progress, at);
        std::error_code error;
        fs::rename(muxed.path, title, error);
        if (error) {
            throw BuildFailure{AS_ERR_WRITE_FAILED, TextOf(title)};
        }
        muxed.keep = true;
    }
}

} // namespace Velmora::AsEngine
