/*
 * Checks what the dotXSI reader makes of small texts: first the number conversions alone, then the
 * fields of the nodes built from each kind of block. The scene tests pass their text to Read,
 * which puts the header line in front, parses it and hands back the listener's record, and they
 * then fetch nodes by class with One or All. The record holds plain pointers, so a test keeps its
 * parser alive for as long as it looks at nodes.
 */
#include "XsiTestScenes.h"
#include "XsiText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace Velmora {
namespace {

// The listener's record of a scene made of the header line and `body`.
RecordingListener Read(XSIParser& parser, const std::string& body) {
    RecordingListener listener;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and so work only
    // in functions returning void. After a failed parse the tests still get whatever was recorded.
    EXPECT_TRUE(ParseText(parser, "xsi 0300txt 0032\n" + body, listener));
    return listener;
}

// A token is read up to the first character that cannot continue the number, and gives 0 when
// nothing was read. A bad token therefore never fails the parse.
TEST(TemplatesTest, NumbersAsTheCLibraryReadsThem) {
    // "1.9" stops at the point and gives 1, "0x1A" stops at the x and gives 0, and a leading
    // carriage return is skipped as white space. Values outside int are held at INT_MAX or INT_MIN
    // instead of wrapping.
    const std::pair<const char*, int> ints[] = {
        {"12", 12}, {"-7", -7}, {"+3", 3}, {"12abc", 12}, {"1.9", 1}, {"abc", 0}, {"", 0}, {"-", 0},
        {"\r5", 5}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN}, {"0x1A", 0}};
    for (const auto& [token, value] : ints) {
        EXPECT_EQ(Xsi::ToInt(token), value) << token;
    }
    // The decimal sign is a point whatever follows: "0,5" stops at the comma and gives 0. Values
    // too small for a float, such as 1e-60, come out as zero.
    const std::pair<const char*, float> floats[] = {
        {"0.5", 0.5f}, {"-2.25", -2.25f}, {"+1e2", 100.0f}, {".5", 0.5f}, {"3.", 3.0f}, {"1.5|", 1.5f},
        {"0,5", 0.0f}, {"x1", 0.0f}, {"", 0.0f}, {"--1", 0.0f}, {"1e-60", 0.0f}, {"-1e-60", -0.0f}};
    for (const auto& [token, value] : floats) {
        EXPECT_EQ(Xsi::ToFloat(token), value) << token;
    }
    // 1e60 fits a double but not a float, while -1e999 fits neither; both must end as infinity
    // with the right sign.
    EXPECT_EQ(Xsi::ToFloat("1e60"), INFINITY);
    EXPECT_EQ(Xsi::ToFloat("-1e999"), -INFINITY);
    // NaN is unequal to itself, so EXPECT_EQ could not check this one.
    EXPECT_TRUE(std::isnan(Xsi::ToFloat("nan")));
}

TEST(TemplatesTest, SceneTimingAndCoordinates) {
    XSIParser parser;
    const RecordingListener read = Read(parser, R"(SI_Scene Scene {
  "SECONDS", 0, 5, 30.0,
}
SI_Scene Defaults {
}
SI_CoordinateSystem coord {
  1, 0, 1, 0, 5, 2,
}
SI_Angle {
  0,
}
SI_Fog {
  1, 0, 0.5, 0.25, 0.125, 10.0, 90.0,
}
)");
    const std::vector<SIScene*> scenes = read.All<SIScene>();
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]->timing, "SECONDS");
    EXPECT_EQ(scenes[0]->startFrame, 0);
    EXPECT_EQ(scenes[0]->endFrame, 5);
    // With "SECONDS" the range 0 to 5 still lands in the frame fields, and the two time fields
    // stay at 0.
    EXPECT_EQ(scenes[0]->startTime, 0.0f);
    EXPECT_EQ(scenes[0]->endTime, 0.0f);
    // The empty second block shows the defaults: a value missing from the text leaves its field as
    // the node was created.
    EXPECT_EQ(scenes[1]->timing, "FRAMES");
    EXPECT_EQ(scenes[1]->startFrame, 1);
    EXPECT_EQ(scenes[1]->endFrame, 100);
    EXPECT_EQ(scenes[1]->frameRate, 30.0f);
    // The extra parentheses keep the preprocessor from taking the commas in the braces as
    // separators between macro arguments.
    EXPECT_EQ(read.One<SICoordinateSystem>().axes, (std::array<int, 6>{1, 0, 1, 0, 5, 2}));
    EXPECT_EQ(read.One<SICoordinateSystem>().GetName(), "coord");
    // Seven values in order: two codes, red, green, blue, then the near and far distances. The
    // colour parts all differ, so a shift by one place would show.
    const SIFog& fog = read.One<SIFog>();
    EXPECT_EQ(fog.firstCode, 1);
    EXPECT_EQ(fog.secondCode, 0);
    EXPECT_EQ(fog.color.b, 0.125f);
    EXPECT_EQ(fog.nearDistance, 10.0f);
    EXPECT_EQ(fog.farDistance, 90.0f);
}

TEST(TemplatesTest, CameraAndLights) {
    XSIParser parser;
    const RecordingListener read = Read(parser, R"(SI_Camera Camera1 {
  1, 2, 3, 4, 5, 6, 0.5, 40.0, 0.1, 1000.0,
  SI_FCurve Camera1-POSITION-X {
    "Camera1", "POSITION-X", "LINEAR", 1, 1, 1, 1, 0.0,
  }
}
SI_Light Spot {
  1, 1.0, 0.5, 0.25, 10, 20, 30, 7, 8, 9, 45.0, 5.0,
}
SI_Light Point {
  0, 1.0, 1.0, 1.0, 10, 20, 30,
}
)");
    const SICamera& camera = read.One<SICamera>();
    // The ten numbers run position (1, 2, 3), interest (4, 5, 6), roll, field of view, near plane,
    // far plane. Checking the last of them shows that none before it was skipped.
    EXPECT_EQ(camera.position.z, 3.0f);
    EXPECT_EQ(camera.interest.x, 4.0f);
    EXPECT_EQ(camera.roll, 0.5f);
    EXPECT_EQ(camera.fieldOfView, 40.0f);
    EXPECT_EQ(camera.farPlane, 1000.0f);
    // Compares addresses: the nested curve must hang on this very camera node.
    EXPECT_EQ(read.One<SIFCurve>().GetParent(), &camera);
    const std::vector<SILight*> lights = read.All<SILight>();
    ASSERT_EQ(lights.size(), 2u);
    // The first number of a light decides where the three after the colour go. For the light with
    // 1, the values 10, 20, 30 are its orientation and its position stays 0; for the light with 0
    // they are its position and the orientation stays 0.
    EXPECT_EQ(lights[0]->orientation.x, 10.0f);
    EXPECT_EQ(lights[0]->orientation.z, 30.0f);
    EXPECT_EQ(lights[0]->position.x, 0.0f);
    EXPECT_EQ(lights[0]->interest.y, 8.0f);
    EXPECT_TRUE(lights[0]->hasConeAngle);
    EXPECT_EQ(lights[0]->coneAngle, 45.0f);
    EXPECT_EQ(lights[0]->spreadAngle, 5.0f);
    EXPECT_EQ(lights[1]->position.y, 20.0f);
    EXPECT_EQ(lights[1]->orientation.y, 0.0f);
    EXPECT_FALSE(lights[1]->hasConeAngle);
}

TEST(TemplatesTest, MaterialsAndTextures) {
    XSIParser parser;
    const RecordingListener read = Read(parser, R"(SI_MaterialLibrary MATLIB-scene {
  2,
  SI_Material Shaded {
    0.1, 0.2, 0.3, 0.9, 50.0, 1, 1, 1, 0.7, 0.8, 0.9, 2, 0.4, 0.5, 0.6,
  }
  SI_Material Constant {
    0.1, 0.2, 0.3, 1.0, 50.0, 1, 1, 1, 0.7, 0.8, 0.9, 0, 0.4, 0.5, 0.6,
    SI_Texture2D VIDEO_0 {
      "VIDEO_0",
      3, 640, 480, 0, 639, 0, 479,
      0, 1, 1, 0, 0, 1.0, 1.0, 0.0, 0.0,
      1.0, 0.0, 0.0, 0.0,
      0.0, 1.0, 0.0, 0.0,
      0.0, 0.0, 1.0, 0.0,
      0.0, 0.0, 0.0, 1.0,
      3, 1.0, 0.75, 1.0, 0.0, 0.0, 0.0, 0.0, "PROJECTION",
    }
  }
}
)");
    EXPECT_EQ(read.One<SIMaterialLibrary>().materialCount, 2);
    const std::vector<SIMaterial*> materials = read.All<SIMaterial>();
    ASSERT_EQ(materials.size(), 2u);
    // The face colour is the first four values, so its alpha is the fourth, 0.9. The emissive
    // colour is values 9 to 11 and the ambient colour the last three.
    EXPECT_EQ(materials[0]->faceColor.a, 0.9f);
    EXPECT_EQ(materials[0]->emissive.g, 0.8f); // shading model 2 keeps its emissive colour
    EXPECT_EQ(materials[0]->ambient.b, 0.6f);
    EXPECT_EQ(materials[1]->shadingModel, 0);
    // The shading model is the twelfth value, after the emissive colour, so the emissive of 0.7,
    // 0.8, 0.9 can only be replaced once the model is known.
    EXPECT_EQ(materials[1]->emissive.r, 0.1f); // shading model 0 takes the face colour
    EXPECT_EQ(materials[1]->emissive.g, 0.2f);
    EXPECT_EQ(materials[1]->emissive.b, 0.3f);
    const SITexture2D& texture = read.One<SITexture2D>();
    EXPECT_EQ(texture.GetParent(), materials[1]);
    EXPECT_EQ(texture.GetName(), "VIDEO_0");
    EXPECT_EQ(texture.imageName, "VIDEO_0");
    EXPECT_EQ(texture.mappingType, 3);
    EXPECT_EQ(texture.width, 640);
    EXPECT_EQ(texture.cropVMax, 479);
    EXPECT_EQ(texture.uRepeat, 1);
    EXPECT_EQ(texture.uScale, 1.0f);
    // First and last cell of the sixteen, plus one off the diagonal. The blending type checked
    // below comes right after the matrix, so it is correct only if exactly sixteen values were
    // taken.
    EXPECT_EQ(texture.projectionMatrix[0], 1.0f);
    EXPECT_EQ(texture.projectionMatrix[15], 1.0f);
    EXPECT_EQ(texture.projectionMatrix[1], 0.0f);
    EXPECT_EQ(texture.blendingType, 3);
    EXPECT_EQ(texture.ambient, 0.75f);
    EXPECT_EQ(texture.roughness, 0.0f);
    // Set by the closing "PROJECTION" word; the shorter texture below ends before it and keeps
    // false.
    EXPECT_TRUE(texture.projection);

    // Without a name on the header line the name stays empty; the fields start on the next line.
    XSIParser unnamed;
    // The listener is a temporary that is gone after this statement. The reference outlives it
    // because the listener only points at the node; `unnamed` has to stay in scope instead.
    const SITexture2D& plain = Read(unnamed, "SI_Texture2D {\n \"VIDEO_1\", 3, 320,\n}\n").One<SITexture2D>();
    EXPECT_EQ(plain.GetName(), "");
    EXPECT_EQ(plain.imageName, "VIDEO_1");
    EXPECT_EQ(plain.mappingType, 3);
    EXPECT_EQ(plain.width, 320);
    EXPECT_FALSE(plain.projection);
}

TEST(TemplatesTest, ModelParts) {
    XSIParser parser;
    const RecordingListener read = Read(parser, R"(SI_Model MDL-a {
  SI_Transform SRT-a {
    1, 2, 3, 4, 5, 6, 7, 8, 9,
  }
  SI_Transform BASEPOSE-a {
    1, 1, 1, 0, 0, 0, 0, 0, 0,
  }
  SI_GlobalMaterial {
    "Shaded", "LOCAL",
  }
  SI_Visibility {
    0,
  }
  SI_Instance INST-a {
    "MDL-b",
  }
}
SI_Model MDL-b {
  SI_Transform BASEPOSE-b {
  }
  SI_GlobalMaterial {
    "Shaded", "INHERITED",
  }
}
SI_GlobalMaterial {
  "x", "BRANCH",
}
SI_GlobalMaterial {
  "y", "NEITHER",
}
)");
    const std::vector<SITransform*> transforms = read.All<SITransform>();
    ASSERT_EQ(transforms.size(), 3u);
    // BASEPOSE-a marks the transform before it in the same model, SRT-a, and not itself. The nodes
    // are listed in the order of the text: SRT-a, BASEPOSE-a, BASEPOSE-b.
    EXPECT_TRUE(transforms[0]->hasBasePose);
    // Nine values in threes: scaling 1 to 3, rotation 4 to 6, translation 7 to 9.
    EXPECT_EQ(transforms[0]->scaling.y, 2.0f);
    EXPECT_EQ(transforms[0]->rotation.z, 6.0f);
    EXPECT_EQ(transforms[0]->translation.x, 7.0f);
    EXPECT_FALSE(transforms[1]->hasBasePose);
    EXPECT_FALSE(transforms[2]->hasBasePose); // no earlier transform in its model
    const std::vector<SIGlobalMaterial*> globals = read.All<SIGlobalMaterial>();
    ASSERT_EQ(globals.size(), 4u);
    EXPECT_EQ(globals[0]->materialName, "Shaded");
    // LOCAL gives 2, INHERITED 3 and BRANCH 1; an unknown word such as "NEITHER" falls back to 1
    // as well. The last two blocks stand outside any model and are read all the same.
    const int propagations[] = {2, 3, 1, 1};
    for (size_t at = 0; at < 4; ++at) {
        EXPECT_EQ(globals[at]->propagation, propagations[at]) << at;
    }
    EXPECT_FALSE(read.One<SIVisibility>().visible);
    EXPECT_EQ(read.One<SIInstance>().modelName, "MDL-b");
}

TEST(TemplatesTest, ShapesAndIndexLists) {
    XSIParser parser;
    std::string indexed = "SI_Shape SHP-cube-ORG {\n 2, \"INDEXED\",\n 8, \"POSITION\",\n";
    for (int vertex = 0; vertex < 8; ++vertex) {
        // In an INDEXED shape each element starts with its own index, so vertex 7 is written "7,
        // 7.5, 1.0, 2.0" and the index must not end up in x.
        indexed += " " + std::to_string(vertex) + ", " + std::to_string(vertex) + ".5, 1.0, 2.0,\n";
    }
    indexed += " 1, \"TEX_COORD_UV\", 0, 0.25, 0.75,\n}\n";
    const RecordingListener read = Read(parser, indexed + R"(SI_Shape SHP-quad-ORG {
  3, "ORDERED",
  1, "NORMAL", 0.0, 0.0, 1.0,
  2, "COLOR", 1, 0, 0, 1, 0, 1, 0, 1,
  0, "POSITION",
  1, "POSITION", 4, 5, 6,
}
SI_TriangleList {
  2, "NORMAL|TEX_COORD_UV", "m",
  0, 1, 2, 2, 3, 0,
  10, 11, 12, 12, 13, 10,
  20, 21, 22, 22, 23, 20,
  99, 99,
}
SI_TriangleList {
  2, "COLOR|TEX_COORD_UV", "m",
  0, 1, 2, 2, 3, 0,
  30, 31, 32, 32, 33, 30,
  20, 21, 22, 22, 23, 20,
}
SI_PolygonList {
  2, "NORMAL", "m", 7,
  4,
  3,
  0, 1, 2, 3, 4, 5, 6,
  9, 9, 9, 9, 9, 9, 9,
}
SI_TriStripList {
  1, "NORMAL", "m",
  SI_TriStrip {
    3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
  }
}
)");
    const std::vector<SIShape*> shapes = read.All<SIShape>();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_TRUE(shapes[0]->indexed);
    ASSERT_EQ(shapes[0]->GetPositions().size(), 8u);
    EXPECT_EQ(shapes[0]->positionCount, 8);
    EXPECT_EQ(shapes[0]->GetPositions()[7].x, 7.5f);
    EXPECT_EQ(shapes[0]->GetPositions()[7].z, 2.0f);
    ASSERT_EQ(shapes[0]->GetUvs().size(), 1u);
    EXPECT_EQ(shapes[0]->GetUvs()[0].y, 0.75f);
    // ORDERED elements have no index in front, so 4, 5, 6 are x, y and z. The block announces 3
    // arrays but writes four; the empty one does not use up a place, so the last is still read.
    EXPECT_FALSE(shapes[1]->indexed);
    EXPECT_EQ(shapes[1]->layout, "ORDERED");
    EXPECT_EQ(shapes[1]->GetNormals().size(), 1u);
    ASSERT_EQ(shapes[1]->GetColors().size(), 2u);
    // Colours take four numbers each: 1, 0, 0, 1 and then 0, 1, 0, 1, so the second one has green
    // at 1.
    EXPECT_EQ(shapes[1]->GetColors()[1].g, 1.0f);
    EXPECT_EQ(shapes[1]->colorCount, 2);
    ASSERT_EQ(shapes[1]->GetPositions().size(), 1u); // an empty array is passed over
    EXPECT_EQ(shapes[1]->GetPositions()[0].z, 6.0f);

    const std::vector<SITriangleList*> lists = read.All<SITriangleList>();
    ASSERT_EQ(lists.size(), 2u);
    // Columns are vertex, normal, colour and UV indices; rows are the two lists. Two triangles
    // make 6 indices for the vertices and for each kind named in the layout text, and a kind not
    // named stays empty.
    const size_t sizes[2][4] = {{6, 6, 0, 6}, {6, 0, 6, 6}};
    for (size_t at = 0; at < 2; ++at) {
        EXPECT_EQ(lists[at]->GetVertexIndices().size(), sizes[at][0]) << at;
        EXPECT_EQ(lists[at]->GetNormalIndices().size(), sizes[at][1]) << at;
        EXPECT_EQ(lists[at]->GetColorIndices().size(), sizes[at][2]) << at;
        EXPECT_EQ(lists[at]->GetUvIndices().size(), sizes[at][3]) << at;
    }
    // The third run ends in 20. The two 99s after it lie beyond the 3 x 6 values the list needs
    // and are left out.
    EXPECT_EQ(lists[0]->GetUvIndices().back(), 20);
    // Without NORMAL in the layout, the second run belongs to the colours.
    EXPECT_EQ(lists[1]->GetColorIndices().front(), 30);
    EXPECT_EQ(lists[0]->materialName, "m");

    const SIPolygonList& polygons = read.One<SIPolygonList>();
    // The total of 7 is the sum of the polygon sizes 4 and 3, and both index runs are that long.
    // polygonVertexCount holds the first size.
    EXPECT_EQ(polygons.totalVertexCount, 7);
    EXPECT_EQ(polygons.polygonVertexCount, 4);
    EXPECT_EQ(polygons.GetVertexIndices(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Round brackets make seven nines; braces would make the two values 7 and 9.
    EXPECT_EQ(polygons.GetNormalIndices(), std::vector<int>(7, 9));

    const SITriStrip& strip = read.One<SITriStrip>();
    EXPECT_EQ(strip.GetParent(), &read.One<SITriStripList>());
    // A strip of 3 takes runs of three: vertices from 0, colours from 6, UVs from 9. Colours and
    // UVs are filled although the list names only NORMAL, and 12 and 13 are left over.
    EXPECT_EQ(strip.GetVertexIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(strip.GetColorIndices(), (std::vector<int>{6, 7, 8}));
    EXPECT_EQ(strip.GetUvIndices(), (std::vector<int>{9, 10, 11}));
}

TEST(TemplatesTest, CurvesEnvelopesAndConstraints) {
    XSIParser parser;
    std::string hermite = "SI_FCurve ball-TRANSLATION-Y {\n \"ball\", \"TRANSLATION-Y\", \"HERMITE\", 1, 3, 5,\n";
    for (int value = 0; value < 14; ++value) {
        hermite += " " + std::to_string(value) + ",";
    }
    // The raw string begins by closing the curve block opened in `hermite`.
    const RecordingListener read = Read(parser, hermite + R"(
}
SI_Model MDL-skin {
}
SI_EnvelopeList {
  2,
  SI_Envelope {
    "MDL-skin", "MDL-bone", 2,
    5, 150.0, 5, 10.0, 6, 25.0,
  }
  SI_Envelope {
    "MDL-skin", "MDL-bone2", 0, 1, 50.0,
  }
  SI_Envelope {
    "MDL-later", "MDL-bone", 1, 3, -5.0,
  }
}
SI_Constraint CNS-a {
  "MDL-a", "POSITION", 2, "MDL-b", "MDL-c",
}
SI_TransformAnimation TANIM-a {
  4,
}
SI_ShapeAnimation SHPANIM-a {
  "LINEAR", 2,
}
SI_2D_2Joint_IK_Root IKR {
  "a", "b", "c",
}
SI_2D_2Joint_IK_Joint IKJ {
  1.5, 2.5, 3.5,
}
SI_2D_2Joint_IK_Effector IKE {
  7,
}
)");
    const SIFCurve& curve = read.One<SIFCurve>();
    EXPECT_EQ(curve.objectName, "ball");
    EXPECT_EQ(curve.parameterName, "TRANSLATION-Y");
    EXPECT_EQ(curve.interpolation, "HERMITE");
    EXPECT_EQ(curve.keyCount, 5);
    // Fourteen numbers make three whole keys of four, the third being 8 to 11. The remaining 12
    // and 13 make no key, while keyCount keeps the announced 5.
    ASSERT_EQ(curve.GetKeys().size(), 3u);
    EXPECT_EQ(curve.GetKeys()[2], (std::vector<float>{8, 9, 10, 11}));

    // One also proves that the name "MDL-later" in the third envelope created no second model.
    const SIModel& skin = read.One<SIModel>();
    const std::vector<SIEnvelope*> envelopes = read.All<SIEnvelope>();
    ASSERT_EQ(envelopes.size(), 3u);
    EXPECT_TRUE(skin.enveloped);
    // Envelopes join their model by name, in the order of the text, and modelPosition is the place
    // in that row. The second joins although it has no weights.
    EXPECT_EQ(skin.GetEnvelopes(), (std::vector<SIEnvelope*>{envelopes[0], envelopes[1]}));
    EXPECT_EQ(envelopes[0]->modelPosition, 0);
    EXPECT_EQ(envelopes[1]->modelPosition, 1);
    EXPECT_EQ(envelopes[0]->deformerName, "MDL-bone");
    // Percentages become fractions held between 0 and 1: 150 gives 1.0 here, and -5 gives 0.0 in
    // the third envelope. Vertex 5 comes twice, and its later 10 does not replace the first value.
    EXPECT_EQ(envelopes[0]->GetWeights(), (std::map<int, float>{{5, 1.0f}})); // pair 2 is at the count
    EXPECT_TRUE(envelopes[1]->GetWeights().empty()); // no vertices: no pairs read
    EXPECT_EQ(envelopes[2]->modelName, "MDL-later"); // no such model: kept all the same
    EXPECT_EQ(envelopes[2]->GetWeights(), (std::map<int, float>{{3, 0.0f}}));
    // The announced number is kept as written, though three envelopes follow.
    EXPECT_EQ(read.One<SIEnvelopeList>().envelopeCount, 2);

    const SIConstraint& constraint = read.One<SIConstraint>();
    EXPECT_EQ(constraint.objectName, "MDL-a");
    EXPECT_EQ(constraint.type, "POSITION");
    EXPECT_EQ(constraint.constrainingObjects, (std::vector<std::string>{"MDL-b", "MDL-c"}));
    EXPECT_EQ(read.One<SITransformAnimation>().value, 4);
    EXPECT_EQ(read.One<SIShapeAnimation>().interpolation, "LINEAR");
    EXPECT_EQ(read.One<SIShapeAnimation>().keyShapeCount, 2);
    EXPECT_EQ(read.One<SI2D2JointIKRoot>().values[2], "c");
    EXPECT_EQ(read.One<SI2D2JointIKJoint>().values[1], 2.5f);
    EXPECT_EQ(read.One<SI2D2JointIKEffector>().value, 7);
}

} // namespace
} // namespace Velmora
