// Writes the eight dotXSI 3.0 scenes of ptScene3D into a folder, one file a scene (150.xsi to
// 157.xsi). Each scene shows the outgoing picture ("VIDEO_0") filling the frame over its first 5 %,
// the incoming one ("VIDEO_1") over its last 5 %, and parts of both in between.
//
//     ptScene3DScenes <folder>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kFieldOfView = 41.53944;
// The frame is covered with a little to spare, so no edge pixel shows the clear colour.
constexpr double kSpare = 1.03;

// Half the visible height at the origin for a camera `distance` away.
double HalfHeight(double distance, double fov = kFieldOfView) {
    return distance * std::tan(fov * 0.5 * 3.14159265358979323846 / 180.0);
}

std::string Num(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%.8g", std::abs(value) < 5e-7 ? 0.0 : value);
    return text;
}

// One key of a curve: frame and value (Hermite keys get flat tangents).
struct Key {
    double frame;
    double value;
};

struct Vertex {
    double x, y, z, u, v;
};

class Scene {
public:
    Scene(std::string name, int first, int last, double distance, double fov = kFieldOfView)
        : distance_(distance), fov_(fov) {
        out_ << "xsi 0300txt 0032\n\n";
        out_ << "SI_FileInfo {\n  \"ptScene3D\",\n  \"Velmora\",\n  \"2026\",\n  \"" << name << ".xsi\",\n}\n\n";
        out_ << "SI_Scene " << name << " {\n  \"FRAMES\",\n  " << first << ",\n  " << last << ",\n  30.0,\n}\n\n";
        out_ << "SI_CoordinateSystem coord {\n  1, 0, 1, 0, 5, 2,\n}\n\n";
        out_ << "SI_Angle {\n  0,\n}\n\n";
        out_ << "SI_Ambience {\n  0.2, 0.2, 0.2,\n}\n\n";
        out_ << "SI_Camera Camera {\n  0.0, 0.0, " << Num(distance) << ",\n  0.0, 0.0, 0.0,\n  0.0,\n  "
             << Num(fov) << ",\n  0.1,\n  32768.0,\n}\n\n";
    }

    double HalfH() const { return HalfHeight(distance_, fov_) * kSpare; }
    double HalfW() const { return HalfH() * 4.0 / 3.0; }

    // The material library: "VIDEO_0" and "VIDEO_1" unlit and white, "Default" grey when asked;
    // `curves` are written into the outgoing picture's material.
    void Materials(bool withDefault, const std::string& curves = "") {
        out_ << "SI_MaterialLibrary MATLIB-Scene {\n  " << (withDefault ? 3 : 2) << ",\n";
        for (int i = 0; i < 2; ++i) {
            const std::string video = "VIDEO_" + std::to_string(i);
            out_ << "  SI_Material " << video << "_mat {\n    1.0, 1.0, 1.0, 1.0,\n    0.0,\n    0.0, 0.0, 0.0,\n"
                 << "    0.0, 0.0, 0.0,\n    0,\n    1.0, 1.0, 1.0,\n";
            out_ << "    SI_Texture2D " << video << " {\n      \"" << video << "\",\n      3,\n      640, 480,\n"
                 << "      0, 639, 0, 479,\n      0,\n      1, 1,\n      0, 0,\n      1.0, 1.0,\n      0.0, 0.0,\n"
                 << "      1.0, 0.0, 0.0, 0.0,\n      0.0, 1.0, 0.0, 0.0,\n      0.0, 0.0, 1.0, 0.0,\n"
                 << "      0.0, 0.0, 0.0, 1.0,\n      3,\n      1.0,\n      0.0,\n      1.0,\n      0.0,\n"
                 << "      0.0,\n      0.0,\n      0.0,\n    }\n";
            if (i == 0) {
                out_ << curves;
            }
            out_ << "  }\n";
        }
        if (withDefault) {
            out_ << "  SI_Material Default {\n    0.7, 0.7, 0.7, 1.0,\n    0.0,\n    0.0, 0.0, 0.0,\n"
                 << "    0.0, 0.0, 0.0,\n    0,\n    0.7, 0.7, 0.7,\n  }\n";
        }
        out_ << "}\n\n";
    }

    // Opens a model; `srt` is scaling, rotation (degrees), translation.
    void Open(const std::string& name, const double (&srt)[9], bool null = false) {
        const std::string pad = Pad();
        out_ << pad << "SI_Model MDL-" << name << " {\n";
        out_ << pad << "  SI_Transform SRT-" << name << " {\n" << pad << "    ";
        for (double value : srt) {
            out_ << Num(value) << ", ";
        }
        out_ << "\n" << pad << "  }\n";
        if (null) {
            out_ << pad << "  SI_Null " << name << " {\n" << pad << "  }\n";
        }
        ++depth_;
    }
    void Close() {
        --depth_;
        out_ << Pad() << "}\n";
    }
    // Opens a model (closed by the caller) whose mesh is the quad of the four corners (lower left, lower right, upper right, upper
    // left) in its own coordinates.
    void Quad(const std::string& name, const double (&srt)[9], const Vertex (&corners)[4], const std::string& material,
              const std::string& extra = "") {
        Open(name, srt);
        const std::string pad = Pad();
        out_ << pad << "SI_Mesh MSH-" << name << " {\n" << pad << "  SI_Shape SHP-" << name << "-ORG {\n"
             << pad << "    3, \"ORDERED\",\n" << pad << "    4, \"POSITION\",";
        for (const Vertex& c : corners) {
            out_ << " " << Num(c.x) << ", " << Num(c.y) << ", " << Num(c.z) << ",";
        }
        out_ << "\n" << pad << "    1, \"NORMAL\", 0.0, 0.0, 1.0,\n" << pad << "    4, \"TEX_COORD_UV\",";
        for (const Vertex& c : corners) {
            out_ << " " << Num(c.u) << ", " << Num(c.v) << ",";
        }
        out_ << "\n" << pad << "  }\n" << pad << "  SI_TriangleList {\n" << pad << "    2, \"NORMAL|TEX_COORD_UV\", \""
             << material << "\",\n" << pad << "    0, 1, 2, 0, 2, 3,\n" << pad << "    0, 0, 0, 0, 0, 0,\n" << pad
             << "    0, 1, 2, 0, 2, 3,\n" << pad << "  }\n" << pad << "}\n";
        out_ << extra;
    }
    // A curve of the current model (or of `object` when given).
    void Curve(const std::string& object, const std::string& parameter, const std::string& kind,
               const std::vector<Key>& keys) {
        out_ << CurveText(object, parameter, kind, keys, Pad());
    }
    static std::string CurveText(const std::string& object, const std::string& parameter, const std::string& kind,
                                 const std::vector<Key>& keys, const std::string& pad) {
        std::ostringstream text;
        const bool hermite = kind == "HERMITE";
        text << pad << "SI_FCurve " << object << "-" << parameter << " {\n" << pad << "  \"" << object << "\", \""
             << parameter << "\", \"" << kind << "\", 1, " << (hermite ? 3 : 1) << ", " << keys.size() << ",\n";
        for (const Key& key : keys) {
            text << pad << "  " << Num(key.frame) << ", " << Num(key.value);
            if (hermite) {
                text << ", 0.0, 0.0";
            }
            text << ",\n";
        }
        text << pad << "}\n";
        return text.str();
    }
    void Raw(const std::string& text) { out_ << text; }
    std::string Text() const { return out_.str(); }

private:
    std::string Pad() const { return std::string(static_cast<size_t>(depth_) * 2, ' '); }

    std::ostringstream out_;
    double distance_;
    double fov_;
    int depth_ = 0;
};

constexpr double kIdentity[9] = {1, 1, 1, 0, 0, 0, 0, 0, 0};

// The SRT of a model placed at (x, y, z).
struct Place {
    double srt[9];
    Place(double x, double y, double z) : srt{1, 1, 1, 0, 0, 0, x, y, z} {}
};

// A rectangle of the picture: corners (x0, y0) to (x1, y1) at depth z showing the picture's part
// (u0, v0) to (u1, v1), v0 at y0. The frame is read back bottom row first into a picture whose rows
// run top down, so the scenes are laid out with y running down the frame: the picture's top (v 0) lies
// at the lower y.
struct Rect {
    Vertex corners[4];
    Rect(double x0, double y0, double x1, double y1, double z, double u0, double v0, double u1, double v1)
        : corners{{x0, y0, z, u0, v0}, {x1, y0, z, u1, v0}, {x1, y1, z, u1, v1}, {x0, y1, z, u0, v1}} {}
};

// A whole picture of the frame's size centred on (x, y).
Rect Picture(const Scene& scene, double x, double y, double z) {
    return Rect(x - scene.HalfW(), y - scene.HalfH(), x + scene.HalfW(), y + scene.HalfH(), z, 0, 0, 1, 1);
}

// The film strips: two pictures one frame apart along `axis` (0 x, 1 y) under one animated null, and
// perforations of the "Default" material beside them in `groups` nulls.
std::string Film(const char* name, int first, int last, int nulls, int holes, int axis, bool scaling) {
    Scene scene(name, first, last, 20.0);
    scene.Materials(true);
    const double hw = scene.HalfW();
    const double hh = scene.HalfH();
    const double step = axis == 0 ? 2.0 * hw + 0.6 : 2.0 * hh + 0.6;
    const double move0 = first + 0.06 * (last - first) + 1.0;
    const double move1 = last - 0.06 * (last - first) - 1.0;
    const double keyLast = axis == 0 && !scaling ? 85.0 : 120.0;
    const double middle = (move0 + move1) / 2.0;
    scene.Open("film", kIdentity, true);
    const std::string shift = axis == 0 ? "TRANSLATION-X" : "TRANSLATION-Y";
    const double direction = scaling ? 1.0 : -1.0;
    const double travel = axis == 0 ? direction * step : step;
    scene.Curve("film", shift, "HERMITE", {{1, 0}, {move0, 0}, {move1, travel}, {keyLast, travel}});
    scene.Curve("film", axis == 0 ? "ROTATION-Z" : "ROTATION-Y", "HERMITE",
                {{1, 0}, {move0, 0}, {middle, axis == 0 ? 4.0 : 6.0}, {move1, 0}, {keyLast, 0}});
    if (scaling) {
        for (const char* s : {"SCALING-X", "SCALING-Y"}) {
            scene.Curve("film", s, "HERMITE", {{1, 1}, {move0, 1}, {middle, 0.85}, {move1, 1}, {keyLast, 1}});
        }
    }
    // The pictures: the outgoing one in the frame, the incoming one a step further along the strip.
    scene.Open("frames", kIdentity, true);
    const Rect out = Picture(scene, 0, 0, 0);
    const Rect in = axis == 0 ? Picture(scene, -travel, 0, 0) : Picture(scene, 0, -step, 0);
    scene.Quad("picture0", kIdentity, out.corners, "VIDEO_0_mat");
    scene.Close();
    scene.Quad("picture1", kIdentity, in.corners, "VIDEO_1_mat");
    scene.Close();
    scene.Close();
    // The perforations, shared out over the other nulls, along both edges of the strip.
    const int groups = nulls - 2;
    const double from = -2.0 * step;
    const double length = 4.0 * step;
    const double size = 0.35;
    int made = 0;
    for (int g = 0; g < groups; ++g) {
        scene.Open("perforations" + std::to_string(g), kIdentity, true);
        const int count = holes / groups + (g < holes % groups ? 1 : 0);
        for (int i = 0; i < count; ++i, ++made) {
            const int side = made % 2;
            const double along = from + length * (made / 2 + 0.5) / ((holes + 1) / 2);
            const double across = (side == 0 ? 1.0 : -1.0) * ((axis == 0 ? hh : hw) + 0.6);
            const double x = axis == 0 ? along : across;
            const double y = axis == 0 ? across : along;
            const Rect hole(x - size, y - size, x + size, y + size, 0.0, 0, 0, 1, 1);
            scene.Quad("hole" + std::to_string(made), kIdentity, hole.corners, "Default");
            scene.Close();
        }
        scene.Close();
    }
    scene.Close();
    return scene.Text();
}

// 150: twelve pieces of the outgoing picture fly out towards the viewer, half of them before the
// middle and half after it, while the incoming picture comes forward behind them.
std::string FlyingPieces() {
    Scene scene("sample3", 29, 75, 40.495296);
    scene.Materials(false);
    const double hw = scene.HalfW();
    const double hh = scene.HalfH();
    const double pw = hw / 2.0;
    const double ph = hh * 2.0 / 3.0;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const int index = row * 4 + column;
            const double cx = -hw + pw * (column + 0.5);
            const double cy = -hh + ph * (row + 0.5);
            const Rect shown(-pw / 2, -ph / 2, pw / 2, ph / 2, 0.0, column / 4.0, row / 3.0, (column + 1) / 4.0,
                             (row + 1) / 3.0);
            const bool early = (row + column) % 2 == 0;
            const double start = early ? 32.0 : 54.0;
            const double end = early ? 50.0 : 70.0;
            const std::string name = "piece" + std::to_string(index);
            std::string curves;
            curves += Scene::CurveText(name, "TRANSLATION-X", "HERMITE",
                                       {{1, cx}, {start, cx}, {end, cx * 4.0}, {70, cx * 4.0}}, "  ");
            curves += Scene::CurveText(name, "TRANSLATION-Y", "HERMITE",
                                       {{1, cy}, {start, cy}, {end, cy * 3.0}, {70, cy * 3.0}}, "  ");
            curves += Scene::CurveText(name, "TRANSLATION-Z", "HERMITE", {{1, 0}, {start, 0}, {end, 20}, {70, 20}},
                                       "  ");
            scene.Quad(name, Place(cx, cy, 0).srt, shown.corners, "VIDEO_0_mat", curves);
            scene.Close();
        }
    }
    const Rect in = Picture(scene, 0, 0, 0);
    const std::string curve = Scene::CurveText("incoming", "TRANSLATION-Z", "HERMITE",
                                               {{1, -12}, {32, -12}, {52, -6}, {70, -0.05}}, "  ");
    scene.Quad("incoming", Place(0, 0, -12).srt, in.corners, "VIDEO_1_mat", curve);
    scene.Close();
    return scene.Text();
}

// The turning tiles: `columns` x `rows` tiles of the outgoing picture, each with the incoming
// picture's part on its back, turned half a turn about `axis` ("Y" or "X"), half the tiles before the
// middle and half after it; `groups` nulls hold the tiles when above 0.
std::string Tiles(const char* name, int first, int last, double distance, double fov, int columns, int rows,
                  const char* axis, const char* kind, double keyLast, int groups) {
    Scene scene(name, first, last, distance, fov);
    scene.Materials(groups > 0);
    const double hw = scene.HalfW();
    const double hh = scene.HalfH();
    const double tw = 2.0 * hw / columns;
    const double th = 2.0 * hh / rows;
    const bool aboutY = axis[0] == 'Y';
    const double begin = first + 0.05 * (last - first) + 1.0;
    const double end = last - 0.05 * (last - first) - 1.0;
    const double middle = (begin + end) / 2.0;
    const int count = columns * rows;
    const int half = count / 2;
    // The order in which the tiles turn: along the diagonals, from the top left.
    std::vector<int> order;
    for (int sum = 0; sum <= columns + rows - 2; ++sum) {
        for (int column = 0; column < columns; ++column) {
            const int row = sum - column;
            if (row >= 0 && row < rows) {
                order.push_back(row * columns + column);
            }
        }
    }
    std::vector<int> rank(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        rank[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    }
    const int perGroup = groups > 0 ? (count + groups - 1) / groups : count;
    for (int index = 0; index < count; ++index) {
        if (groups > 0 && index % perGroup == 0) {
            scene.Open("group" + std::to_string(index / perGroup), kIdentity, true);
        }
        const int row = index / columns;
        const int column = index % columns;
        const double cx = -hw + tw * (column + 0.5);
        const double cy = -hh + th * (row + 0.5);
        const double u0 = static_cast<double>(column) / columns;
        const double u1 = static_cast<double>(column + 1) / columns;
        const double vTop = static_cast<double>(row) / rows;
        const double vBottom = static_cast<double>(row + 1) / rows;
        const Rect front(-tw / 2, -th / 2, tw / 2, th / 2, 0.0, u0, vTop, u1, vBottom);
        // The back lies just behind the front and faces the other way; half a turn brings it to the
        // front mirrored about the axis, so it is laid out mirrored.
        const Rect back = aboutY ? Rect(tw / 2, -th / 2, -tw / 2, th / 2, -0.02, u0, vTop, u1, vBottom)
                                 : Rect(-tw / 2, th / 2, tw / 2, -th / 2, -0.02, u0, vTop, u1, vBottom);
        const int r = rank[static_cast<size_t>(index)];
        const int inGroup = r < half ? r : r - half;
        const double span = (middle - begin) - 1.0;
        const double window = span / 3.0;
        const double from = (r < half ? begin : middle + 1.0) + (span - window) * inGroup / std::max(1, half - 1);
        const std::string tile = "tile" + std::to_string(index);
        const std::string curve = Scene::CurveText(tile, std::string("ROTATION-") + axis, kind,
                                                   {{1, 0}, {from, 0}, {from + window, 180}, {keyLast, 180}},
                                                   std::string(static_cast<size_t>(groups > 0 ? 4 : 2), ' '));
        scene.Quad(tile, Place(cx, cy, 0).srt, front.corners, "VIDEO_0_mat", curve);
        scene.Quad(tile + "_back", kIdentity, back.corners, "VIDEO_1_mat");
        scene.Close();
        scene.Close();
        if (groups > 0 && (index % perGroup == perGroup - 1 || index == count - 1)) {
            scene.Close();
        }
    }
    return scene.Text();
}

// 156: ten strips of the outgoing picture swing open like a grid of doors, darkening, half before the
// middle and half after it; the incoming picture comes forward through them.
std::string SwingingGrid() {
    const int first = 1;
    const int last = 153;
    Scene scene("combine", first, last, 20.0);
    std::string curves;
    const std::vector<Key> dim = {{1, 1.0}, {10, 1.0}, {150, 0.75}};
    for (const char* parameter : {"AMBIENT-R", "AMBIENT-G", "AMBIENT-B", "DIFFUSE-R", "DIFFUSE-G", "DIFFUSE-B",
                                  "SPECULAR-R", "SPECULAR-G", "SPECULAR-B"}) {
        curves += Scene::CurveText("VIDEO_0_mat", parameter, "HERMITE", dim, "    ");
    }
    for (const char* parameter : {"DECAY", "REFRACTIVITY", "REFLECTIVITY"}) {
        curves += Scene::CurveText("VIDEO_0_mat", parameter, "HERMITE", {{1, 0}, {10, 0}, {150, 0.5}}, "    ");
    }
    curves += Scene::CurveText("VIDEO_0_mat", "TRANSPARENCY-A", "LINEAR", {{1, 0}, {120, 0}, {150, 0.4}}, "    ");
    scene.Materials(false, curves);
    const double hw = scene.HalfW();
    const double hh = scene.HalfH();
    const int strips = 10;
    const double sw = 2.0 * hw / strips;
    for (int i = 0; i < strips; ++i) {
        const double cx = -hw + sw * (i + 0.5);
        const Rect strip(-sw / 2, -hh, sw / 2, hh, 0.0, static_cast<double>(i) / strips, 0.0,
                         static_cast<double>(i + 1) / strips, 1.0);
        const bool early = i % 2 == 0;
        const double from = early ? 12.0 + 5.0 * (i / 2) : 80.0 + 5.0 * (i / 2);
        const std::string name = "grid" + std::to_string(i);
        const std::string curve = Scene::CurveText(name, "ROTATION-Y", "HERMITE",
                                                   {{1, 0}, {from, 0}, {from + 40.0, 90}, {150, 90}}, "  ");
        scene.Quad(name, Place(cx, 0, 0).srt, strip.corners, "VIDEO_0_mat", curve);
        scene.Close();
    }
    const Rect in = Picture(scene, 0, 0, 0);
    const std::string curve = Scene::CurveText("incoming", "TRANSLATION-Z", "HERMITE",
                                               {{1, -2}, {10, -2}, {100, -1.3}, {140, 1.2}, {150, 1.2}}, "  ");
    scene.Quad("incoming", Place(0, 0, -2).srt, in.corners, "VIDEO_1_mat", curve);
    scene.Close();
    return scene.Text();
}

// 157: eight columns; in each the outgoing panel draws up to the top while the incoming panel
// stretches up from the bottom behind its edge, every other column before the middle, the rest after.
std::string StretchingPanels() {
    const int first = 1;
    const int last = 30;
    Scene scene("nobiru-multi", first, last, 20.0);
    scene.Materials(true);
    const double hw = scene.HalfW();
    const double hh = scene.HalfH();
    const int columns = 8;
    const double cw = 2.0 * hw / columns;
    std::string animations;
    scene.Open("panels", kIdentity, true);
    for (int c = 0; c < columns; ++c) {
        const double x0 = -hw + cw * c;
        const double x1 = x0 + cw;
        const double u0 = static_cast<double>(c) / columns;
        const double u1 = static_cast<double>(c + 1) / columns;
        const bool early = c % 2 == 0;
        const double from = early ? 3.0 + 3.0 * (c / 2) : 16.0 + 3.0 * (c / 2);
        const double to = from + 3.0;
        scene.Open("column" + std::to_string(c), kIdentity, true);
        for (int which = 0; which < 2; ++which) {
            const std::string name = (which == 0 ? "out" : "in") + std::to_string(c);
            const double z = which == 0 ? 0.0 : -0.01;
            // The outgoing panel: its lower edge rises to its top. The incoming one: its upper edge
            // rises from its bottom.
            const Rect whole(x0, -hh, x1, hh, z, u0, 0.0, u1, 1.0);
            const Rect start = which == 0 ? whole : Rect(x0, hh, x1, hh, z, u0, 0.0, u1, 1.0);
            const Rect finish = which == 0 ? Rect(x0, -hh, x1, -hh, z, u0, 0.0, u1, 1.0) : whole;
            const std::vector<Key> visible =
                which == 0 ? std::vector<Key>{{1, 1}, {to, 0}} : std::vector<Key>{{1, 0}, {from, 1}};
            const std::string visibility = "    SI_Visibility {\n      1,\n" +
                                           Scene::CurveText(name, "VISIBILITY", "CONSTANT", visible, "      ") +
                                           "    }\n";
            scene.Quad(name, kIdentity, start.corners, which == 0 ? "VIDEO_0_mat" : "VIDEO_1_mat", visibility);
            scene.Close();
            std::ostringstream shapes;
            shapes << "SI_ShapeAnimation SHPANIM-" << name << " {\n  \"LINEAR\", 4,\n";
            const Rect* states[4] = {&start, &start, &finish, &finish};
            for (int k = 0; k < 4; ++k) {
                shapes << "  SI_Shape SHP-" << name << "-" << k << " {\n    1, \"ORDERED\",\n    4, \"POSITION\",";
                for (const Vertex& v : states[k]->corners) {
                    shapes << " " << Num(v.x) << ", " << Num(v.y) << ", " << Num(v.z) << ",";
                }
                shapes << "\n  }\n";
            }
            shapes << Scene::CurveText(name, "SHPANIM", "LINEAR", {{1, 0}, {from, 1}, {to, 2}, {30, 3}}, "  ");
            shapes << "}\n";
            animations += shapes.str();
        }
        scene.Close();
    }
    scene.Close();
    scene.Raw(animations);
    return scene.Text();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::vector<std::function<std::string()>> scenes = {
        FlyingPieces,
        [] { return Film("film_seq", 30, 88, 8, 173, 0, false); },
        [] { return Film("film_roll2", 1, 122, 6, 70, 1, false); },
        [] { return Film("film_roll", 1, 122, 14, 180, 0, true); },
        [] { return Tiles("sample1", 30, 62, 40.495296, kFieldOfView, 4, 3, "Y", "HERMITE", 60, 0); },
        [] { return Tiles("sample2-m1", 30, 99, 40.52, 41.538, 8, 6, "X", "LINEAR", 97, 4); },
        SwingingGrid,
        StretchingPanels,
    };
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string path = std::string(argv[1]) + "/" + std::to_string(150 + i) + ".xsi";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << scenes[i]();
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
