/*
 * Parses small, well-formed scenes and checks the calls the listener gets, the tree behind them
 * and the parser's lookups. Parse first reads the text into a tree and registers each finished
 * node, then reports the root and walks the tree, so the calls follow file order with a begin and
 * an end around each model. The expected call lists also show what is passed over, since an
 * unknown template leaves no call. Nodes belong to the parser and last until its next successful
 * read or its destruction, so results are examined before either.
 */
#include "XsiTestScenes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

namespace Velmora {
namespace {

using Calls = std::vector<std::string>;

// The blank line after the header starts no template and is passed over.
const char kHeader[] = "xsi 0300txt 0032\n\n";

// A model holding a transform, a mesh with a shape and a triangle list, and a curve.
const char kBox[] = R"(SI_Model MDL-box {
  SI_Transform SRT-box {
    1.0, 1.0, 1.0,
    0.0, 0.0, 0.0,
    0.0, 0.5, 0.0,
  }
  SI_Mesh MSH-box {
    SI_Shape SHP-box-ORG {
      1,
      "ORDERED",
      3,
      "POSITION",
      0.0, 0.0, 0.0,
      1.0, 0.0, 0.0,
      0.0, 1.0, 0.0,
    }
    SI_TriangleList {
      1,
      "NORMAL",
      "white",
      0, 1, 2,
      2, 1, 0,
    }
  }
  SI_FCurve box-TRANSLATION-X {
    "box",
    "TRANSLATION-X",
    "LINEAR",
    1, 1, 2,
    1, 0.0,
    30, 5.0,
  }
}
)";

// Only 0200 and 0300 change the version. The 0101 file keeps the root's initial 2, and in the
// two-header case the 0400 line matches neither, so the 3 set before it stays.
TEST(ReaderTest, HeaderLineSetsTheVersion) {
    struct Case {
        const char* text;
        int version;
    };
    const Case cases[] = {
        {"xsi 0200txt 0032\n", 2},
        {"xsi 0300txt 0032\n", 3},
        {"xsi 0300txt 0032", 3}, // no line end after the last line
        {"xsi 0300txt 0032\r\n", 3},
        {"xsi 0101txt 0032\n", 2},
        {"xsi 0300txt 0032\nxsi 0400txt 0032\n", 3},
        {"", 2},
    };
    for (const Case& c : cases) {
        XSIParser parser;
        RecordingListener listener;
        ASSERT_TRUE(ParseText(parser, c.text, listener)) << c.text;
        // The root is reported even when the text is empty: a readable file without templates is a
        // success.
        EXPECT_EQ(listener.calls, Calls{"OnRoot"}) << c.text;
        ASSERT_EQ(listener.root, parser.GetRoot());
        EXPECT_EQ(listener.root->GetVersion(), c.version) << c.text;
        EXPECT_TRUE(listener.root->GetChildren().empty());
    }
}

// Each of these is refused before Read runs, so no tree is made and GetRoot stays null.
TEST(ReaderTest, NothingToReadAnswersFalseWithoutCalls) {
    XSIParser parser;
    RecordingListener listener;
    const std::string folder = TestSupport::MakeScratchFolder("missing");
    EXPECT_FALSE(parser.Parse(folder + "/absent.xsi", &listener));
    // fopen may succeed on a folder, so the refusal comes from the regular-file test on the open
    // file.
    EXPECT_FALSE(parser.Parse(folder, &listener)); // a folder is no file
    EXPECT_FALSE(parser.Parse("", &listener));
    // The scene itself is good here, so the null listener is the only reason for the refusal.
    EXPECT_FALSE(parser.Parse(WriteScene(kHeader), nullptr));
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(parser.GetRoot(), nullptr);
}

TEST(ReaderTest, ModelDeliversItsPartsInFileOrder) {
    XSIParser parser;
    RecordingListener listener;
    ASSERT_TRUE(ParseText(parser,
                          std::string(kHeader) +
                              "SI_FileInfo {\n  \"project\",\n  \"someone\",\n  \"Mon Jan 01\",\n  \"box.xsi\",\n}\n\n" +
                              kBox,
                          listener));
    // A container is attached when its first nested template begins, which is why the model and
    // the mesh come before their parts though their braces close later. OnEndModel follows the
    // model's last child.
    EXPECT_EQ(listener.calls, (Calls{"OnRoot", "OnBeginModel", "OnModel", "OnTransform", "OnMesh", "OnShape",
                                     "OnTriangleList", "OnFCurve", "OnEndModel"}));
    const SIModel& model = listener.One<SIModel>();
    EXPECT_EQ(model.GetName(), "MDL-box");
    EXPECT_EQ(model.GetShortName(), "box");
    EXPECT_EQ(model.GetParent(), parser.GetRoot());
    const SIMesh& mesh = listener.One<SIMesh>();
    EXPECT_EQ(mesh.GetParent(), &model);
    EXPECT_EQ(listener.One<SIShape>().GetParent(), &mesh);
    EXPECT_EQ(listener.One<SITriangleList>().GetParent(), &mesh);
    EXPECT_EQ(listener.One<SIFCurve>().GetParent(), &model);
    // A curve's short name is the part before the first dash of "box-TRANSLATION-X".
    EXPECT_EQ(listener.One<SIFCurve>().GetShortName(), "box");
    EXPECT_FLOAT_EQ(listener.One<SITransform>().translation.y, 0.5f);
    EXPECT_EQ(listener.One<SIShape>().GetPositions().size(), 3u);
    // The list holds one triangle with normals, so the first three numbers are its vertex indices
    // and the next three its normal indices.
    EXPECT_EQ(listener.One<SITriangleList>().GetNormalIndices(), (std::vector<int>{2, 1, 0}));

    // The registry holds the nodes in creation order; FindModel answers the model alone.
    const std::vector<SI*>& nodes = parser.NodeManager()->GetNodes();
    // Model, transform, mesh, shape, triangle list and curve. The root is not registered and the
    // skipped template made no node.
    ASSERT_EQ(nodes.size(), 6u);
    EXPECT_EQ(nodes[0], &model);
    EXPECT_EQ(nodes[5], &listener.One<SIFCurve>());
    EXPECT_EQ(parser.FindModel("MDL-box"), &model);
    // The name is registered but belongs to a transform, and FindModel compares the class as well
    // as the name.
    EXPECT_EQ(parser.FindModel("SRT-box"), nullptr);
}

// Skipping SI_MeshNormals starts at depth 1. Its next line holds one "SI_", making 2, and one
// brace after it, making 1 again, so the line does not end the template; the lone brace below
// brings the depth to 0. A miscount would let a later brace close the wrong container and shift
// the parents checked here.
TEST(ReaderTest, MeshPartsAreSkippedAndModelsNest) {
    XSIParser parser;
    RecordingListener listener;
    ASSERT_TRUE(ParseText(parser, std::string(kHeader) + R"(SI_Model MDL-outer {
  SI_Model MDL-empty {
  }
  SI_Model MDL-inner {
    SI_Mesh MSH-inner {
      SI_MeshNormals {
        2, 0.0, 0.0, 1.0, SI_Whatever } 0.0, 1.0, 0.0,
      }
    }
  }
}
SI_Null outside {
}
)",
                          listener));
    EXPECT_EQ(listener.calls, (Calls{"OnRoot", "OnBeginModel", "OnModel", "OnBeginModel", "OnModel", "OnEndModel",
                                     "OnBeginModel", "OnModel", "OnMesh", "OnEndModel", "OnEndModel", "OnNull"}));
    const std::vector<SIModel*> models = listener.All<SIModel>();
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[1]->GetParent(), models[0]);
    // MDL-empty closes before anything nests in it, so it never becomes the current container and
    // its brace does not climb out of MDL-outer. MDL-inner therefore becomes its sibling.
    EXPECT_EQ(models[2]->GetParent(), models[0]);
    EXPECT_TRUE(listener.One<SIMesh>().GetChildren().empty());
    EXPECT_EQ(listener.One<SINull>().GetParent(), parser.GetRoot());
}

// The two scenes hold the same tokens, once on one line and once on four, and must fill their
// nodes alike because the token count carries on from line to line.
TEST(ReaderTest, TokensRunAcrossLinesAndTheClosingLineIsNotRead) {
    XSIParser parser;
    RecordingListener listener;
    ASSERT_TRUE(ParseText(parser, std::string(kHeader) +
                                      "SI_Scene Scene1 {\n \"FRAMES\", 1, 153, 29.97,\n}\n"
                                      "SI_Scene Scene2 {\n \"FRAMES\",\n 1,\n 153,\n 29.97,\n}\n"
                                      "SI_TriangleList {\n 1,\n \"\" \"NORMAL\",\n \"white\",\n 0, 1, 2,\n 3, 4, 5 }\n",
                          listener));
    const std::vector<SIScene*> scenes = listener.All<SIScene>();
    ASSERT_EQ(scenes.size(), 2u);
    for (const SIScene* scene : scenes) {
        EXPECT_EQ(scene->timing, "FRAMES");
        EXPECT_EQ(scene->startFrame, 1);
        EXPECT_EQ(scene->endFrame, 153);
        EXPECT_FLOAT_EQ(scene->frameRate, 29.97f);
    }
    const SITriangleList& list = listener.One<SITriangleList>();
    EXPECT_EQ(list.attributes, "NORMAL"); // an empty string is no token
    EXPECT_EQ(list.GetVertexIndices(), (std::vector<int>{0, 1, 2}));
    // The numbers 3, 4, 5 share their line with the closing brace. Such a line ends the template
    // without being passed to it, so the normals stay empty.
    EXPECT_TRUE(list.GetNormalIndices().empty());
}

// The carriage return is no delimiter. If it were left on the lines, the one after the header's
// brace would count as a token and move the 1 to the next place.
TEST(ReaderTest, LastLineWithoutLineEndIsRead) {
    XSIParser parser;
    RecordingListener listener;
    ASSERT_TRUE(ParseText(parser, std::string(kHeader) + "SI_Angle {\r\n 1,\r\n}", listener));
    EXPECT_EQ(listener.calls, (Calls{"OnRoot", "OnAngle"}));
    EXPECT_EQ(listener.One<SIAngle>().unit, 1);
}

// Reading clears the registry and builds a new root. The nodes recorded in `first` are destroyed
// by the second parse, so only its results are examined afterwards.
TEST(ReaderTest, SecondFileReplacesTheTreeAndTheRegistry) {
    XSIParser parser;
    RecordingListener first;
    ASSERT_TRUE(ParseText(parser, std::string(kHeader) + kBox, first));
    ASSERT_NE(parser.FindModel("MDL-box"), nullptr);
    RecordingListener second;
    ASSERT_TRUE(ParseText(parser, "xsi 0200txt 0032\nSI_Null MDL-box {\n}\n", second));
    EXPECT_EQ(second.calls, (Calls{"OnRoot", "OnNull"}));
    EXPECT_EQ(parser.NodeManager()->GetNodes().size(), 1u);
    // The name is found, but it now belongs to a null, so no model answers to it.
    EXPECT_EQ(parser.FindModel("MDL-box"), nullptr);
    EXPECT_EQ(parser.GetRoot()->GetVersion(), 2);
}

// A locale that writes decimals with a comma, when the machine has one.
locale_t CommaLocale() {
    // Systems spell the same locale differently, so several forms are tried and the first that
    // loads is taken.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
        if (locale_t locale = newlocale(LC_ALL_MASK, name, nullptr)) {
            return locale;
        }
    }
    return nullptr;
}

TEST(ReaderTest, NumbersAreReadInTheCFormWhateverTheLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    locale_t comma = CommaLocale();
    // uselocale changes the locale of this thread alone, so the global one compared below is not
    // touched by the test itself. Without a comma locale the test still runs, under the locale
    // already in force.
    locale_t previous = comma != nullptr ? uselocale(comma) : nullptr;
    XSIParser parser;
    RecordingListener listener;
    const bool parsed = ParseText(parser, std::string(kHeader) + "SI_Ambience {\n 0.5, 1.25, 1e-1,\n}\n", listener);
    // Asked before the restore, to show that the parser left the thread's locale as it found it.
    const locale_t during = uselocale(nullptr);
    if (comma != nullptr) {
        // The order matters: a locale must not be freed while the thread still uses it.
        uselocale(previous);
        freelocale(comma);
    }
    // The assertion waits until the locale is restored, since a failing ASSERT leaves the test at
    // once and would keep the comma locale for the tests after it.
    ASSERT_TRUE(parsed);
    // A thread that has set no locale of its own gets LC_GLOBAL_LOCALE as the answer.
    EXPECT_EQ(during, comma != nullptr ? comma : LC_GLOBAL_LOCALE);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
    const SIAmbience& ambience = listener.One<SIAmbience>();
    // A reader that followed a comma locale would stop at the point and get 0 from "0.5" and 1
    // from "1.25".
    EXPECT_EQ(ambience.color.r, 0.5f);
    EXPECT_EQ(ambience.color.g, 1.25f);
    EXPECT_EQ(ambience.color.b, 0.1f);
}

} // namespace
} // namespace Velmora
