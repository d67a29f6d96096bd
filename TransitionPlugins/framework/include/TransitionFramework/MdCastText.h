// MdCastText: a text of one or more lines in two faces, drawn into its sprite's rectangle.
#pragma once

#include "TransitionFramework/MdCast.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TImage;

namespace Velmora {

// One face of a text cast with its effects (stage pixels; colours COLORREF).
struct MdFontSpec {
    std::u16string faceName;
    bool bold = false;
    bool italic = false;
    bool shadowOn = false;
    int32_t shadowX = 0;
    int32_t shadowY = 0;
    int32_t shadowBlur = 0;
    uint32_t shadowColor = 0;
    int32_t edge1Width = 0;
    int32_t edge2Width = 0;
    uint32_t edge1Color = 0;
    uint32_t edge2Color = 0;
    int32_t gradationType = 0;
    uint32_t gradationFirst = 0xFFFFFF;
    uint32_t gradationLast = 0xFFFFFF;

    // A shadow, an edge wider than 0 or a gradation: the outline renderer draws the text.
    bool HasEffects() const { return shadowOn || edge1Width > 0 || edge2Width > 0 || gradationType != 0; }
    bool operator==(const MdFontSpec&) const = default;
};

// A piece of one line drawn with one face (1 the first face, 2 the second).
struct MdTextRun {
    std::u16string text;
    int face = 1;
    bool operator==(const MdTextRun&) const = default;
};

// The lines of a text: breaks at CR, LF and CR LF; empty lines are dropped.
std::vector<std::u16string> SplitTextLines(const std::u16string& text);
// Under ANSI code page 932 the stretches of characters below U+0100 (face 1) and of the others (face 2);
// on every other code page the whole line with face 1.
std::vector<MdTextRun> SplitTextRuns(const std::u16string& line);
// The same for the ANSI code page `codePage`.
std::vector<MdTextRun> SplitTextRuns(const std::u16string& line, unsigned codePage);
// The parts of a face spec ("Arial:bold") split at ':', in order: each ':' ends a part (an empty one
// too); what follows the last ':' is a part when it is not empty. An empty spec has no parts.
std::vector<std::u16string> SplitFaceSpec(const std::u16string& spec);
// True when the face is installed under exactly this name (what the system picks for it is the name).
bool FontFaceExists(const char16_t* name);

// How a text was laid out for one size and box: its lines, each cut to what the box can show (the cut
// marked with an ellipsis, as is the last line when more lines follow than fit), their widths for the
// plain renderer, and the settings it was laid out for.
struct MdTextLayout {
    std::u16string text;
    std::vector<double> settings;
    std::vector<std::u16string> faces;
    std::vector<std::u16string> lines;
    std::vector<int> widths;
    std::u16string shown; // the lines as one text (the whole text when nothing was cut)
    int justifyExtra = -1;
    bool valid = false;
};

// Alignment flags: 1 left, 2 right, 4 top, 8 bottom, 0x10 justify, 0x20 no clipping (plain renderer).
// Every frame renders the text from the current settings; its layout is measured once per text, size
// and box, and a text longer than the box can show is cut with its end marked, so that drawing a frame
// takes bounded time whatever the text's length. The pictures of the last frame's text are kept and
// blended again while the settings, box, alpha, scales, font scale and picture size stay the same.
class MdCastText : public MdCast {
public:
    static constexpr int kType = 1;

    explicit MdCastText(std::string name);
    ~MdCastText() override;

    void SetText(const std::u16string& text) {
        if (text != m_text) {
            m_text = text;
            ++m_textRevision;
        }
    }
    const std::u16string& GetText() const { return m_text; }
    // Alpha in the top byte (0 and 255 both opaque for the plain renderer).
    void SetColor(uint32_t color) { m_color = color; }
    uint32_t GetColor() const { return m_color; }
    void SetAlignment(int flags) { m_alignment = flags; }
    int GetAlignment() const { return m_alignment; }
    void SetFontSize(int size) { m_fontSize = size; }
    int GetFontSize() const { return m_fontSize; }
    // "Name", optionally with ":bold" and ":italic" in any case and place; a face that is not installed
    // becomes "Arial" (first face) or "Tahoma" (second face).
    void SetFontFace(const std::u16string& spec);
    void SetWideFontFace(const std::u16string& spec);
    // Shadow, edges and gradation are set on both faces alike.
    void SetShadow(bool on, uint32_t color, int x, int y, int blur);
    void SetEdge(int width, uint32_t color);
    void SetEdge2(int width, uint32_t color);
    void SetGradation(int type, uint32_t first, uint32_t last);
    void SetVerticalSmoothing(bool on) { m_verticalSmoothing = on; }
    // The titlers' name for the smoothing flag: the text blended once more a line above and below.
    void SetLineBlend(bool on) { SetVerticalSmoothing(on); }
    bool GetVerticalSmoothing() const { return m_verticalSmoothing; }
    void SetLetterSpacing(double points) { m_letterSpacing = points; }

    const MdFontSpec& GetFirstFace() const { return m_faces[0]; }
    const MdFontSpec& GetSecondFace() const { return m_faces[1]; }

    int GetType() const override { return kType; }
    void Draw(MdStage& stage, MdSprite& sprite, MdTween& tween, double progress) override;
    // The text's size at stage scale 1 and font scale 1.
    MdPoint GetSize() const override;

private:
    struct Layout;

    bool HasEffects() const { return m_faces[0].HasEffects() || m_faces[1].HasEffects(); }
    void LayOutOutlined(Layout& layout, const MdRect& rect, int alpha, double fontScale);
    void LayOutPlain(Layout& layout, const MdRect& rect, int alpha, double fontScale);
    void Smooth(MdStage& stage, const TImage& picture, int x, int y, int width, int height,
                int alpha) const;

    MdFontSpec m_faces[2];
    std::u16string m_text;
    // Counts the texts set: a frame's layout is for the text of its revision (a long text is neither
    // copied nor compared per frame).
    uint64_t m_textRevision = 0;
    MdTextLayout m_plainLayout;
    MdTextLayout m_outlinedLayout;
    uint32_t m_color = 0x00FFFFFF;
    int m_alignment = 0;
    int m_fontSize = 10;
    double m_letterSpacing = 0.0;
    bool m_verticalSmoothing = true;
    std::unique_ptr<Layout> m_layout;
};

} // namespace Velmora
