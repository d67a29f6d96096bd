/*
 * Builds nodes by hand, without a parser, and checks the rules the reader and the walk rely on:
 * how short names are cut, which classes are containers, how children and registered nodes are
 * found, how weights are held in range, and what a container destroys. A container owns what is
 * attached to it, while the node manager and a model's envelope list only point at nodes that live
 * elsewhere, which is why nodes on the stack can serve for those two.
 */
#include "ptScene3DXsi/SINodeManager.h"
#include "ptScene3DXsi/SINodes.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Velmora {
namespace {

// By default the short name is what lies between the first and the last dash, so "a-b-c-d" gives
// "b-c". With a single dash it runs to the end of the name, which makes "x-" empty, and without a
// dash it is the whole name. A curve takes the part before the first dash instead, as its name
// starts with the animated node's name and not with a kind prefix.
TEST(NodeModelTest, ShortNames) {
    struct Case {
        const char* name;
        const char* byDefault;
        const char* byCurve;
    };
    const Case cases[] = {
        {"MDL-UV_Zoom.grid1", "UV_Zoom.grid1", "MDL"},
        {"SHP-UV_Zoom.grid1-ORG", "UV_Zoom.grid1", "SHP"},
        {"a-b-c-d", "b-c", "a"},
        {"x-", "", "x"},
        {"coord", "coord", "coord"},
        {"", "", ""},
        {"title_shake3.grid1_1-TRANSLATION-X", "TRANSLATION", "title_shake3.grid1_1"},
    };
    for (const Case& c : cases) {
        SINull node;
        node.SetName(c.name);
        EXPECT_EQ(node.GetName(), c.name);
        EXPECT_EQ(node.GetShortName(), c.byDefault) << c.name;
        SIFCurve curve;
        curve.SetName(c.name);
        EXPECT_EQ(curve.GetShortName(), c.byCurve) << c.name;
    }
}

TEST(NodeModelTest, RootAndKinds) {
    SIRoot root;
    EXPECT_EQ(root.GetName(), "ROOT");
    EXPECT_EQ(root.GetShortName(), "ROOT");
    // A new root starts at version 2, so a file whose header names neither 0200 nor 0300 is taken
    // as version 2.
    EXPECT_EQ(root.GetVersion(), 2);
    EXPECT_EQ(root.GetParent(), nullptr);

    using Make = std::function<std::unique_ptr<SI>()>;
    // The flag says whether the class can hold nested templates. A new node class needs its line
    // here.
    const std::pair<Make, bool> kinds[] = {
        {[] { return std::make_unique<SIScene>(); }, false},
        {[] { return std::make_unique<SICoordinateSystem>(); }, false},
        {[] { return std::make_unique<SIAngle>(); }, false},
        {[] { return std::make_unique<SIAmbience>(); }, false},
        {[] { return std::make_unique<SIFog>(); }, false},
        {[] { return std::make_unique<SICamera>(); }, true},
        {[] { return std::make_unique<SILight>(); }, true},
        {[] { return std::make_unique<SIMaterialLibrary>(); }, true},
        {[] { return std::make_unique<SIMaterial>(); }, true},
        {[] { return std::make_unique<SITexture2D>(); }, false},
        {[] { return std::make_unique<SIModel>(); }, true},
        {[] { return std::make_unique<SITransform>(); }, false},
        {[] { return std::make_unique<SIGlobalMaterial>(); }, false},
        {[] { return std::make_unique<SIVisibility>(); }, true},
        {[] { return std::make_unique<SIMesh>(); }, true},
        {[] { return std::make_unique<SIShape>(); }, false},
        {[] { return std::make_unique<SITriangleList>(); }, false},
        {[] { return std::make_unique<SIPolygonList>(); }, false},
        {[] { return std::make_unique<SITriStripList>(); }, true},
        {[] { return std::make_unique<SITriStrip>(); }, false},
        {[] { return std::make_unique<SIShapeAnimation>(); }, true},
        {[] { return std::make_unique<SITransformAnimation>(); }, true},
        {[] { return std::make_unique<SIFCurve>(); }, false},
        {[] { return std::make_unique<SIEnvelopeList>(); }, true},
        {[] { return std::make_unique<SIEnvelope>(); }, false},
        {[] { return std::make_unique<SIVertexWeight>(); }, false},
        {[] { return std::make_unique<SIConstraint>(); }, false},
        {[] { return std::make_unique<SINull>(); }, false},
        {[] { return std::make_unique<SIInstance>(); }, false},
        {[] { return std::make_unique<SI2D2JointIKRoot>(); }, false},
        {[] { return std::make_unique<SI2D2JointIKJoint>(); }, false},
        {[] { return std::make_unique<SI2D2JointIKEffector>(); }, false},
    };
    // Walk casts a child to SIParent on the word of IsParent alone, and the reader does the same
    // with IsContainer. A leaf that answered true would make that cast undefined behaviour, so the
    // answer is pinned for every class listed.
    for (const auto& [make, container] : kinds) {
        const std::unique_ptr<SI> made = make();
        const SI& node = *made;
        // typeid on a reference to a polymorphic object gives the class of the object itself, so a
        // failure names the kind that is wrong.
        EXPECT_EQ(node.IsParent(), container) << typeid(node).name();
        EXPECT_EQ(node.IsLeaf(), !container) << typeid(node).name();
    }
}

TEST(NodeModelTest, AttachAndFindChildOfExactClass) {
    SIModel model;
    EXPECT_EQ(model.FindChildOfType<SITransform>(), nullptr);
    // Attach takes over the node and returns a reference to that same object, which stays valid
    // for as long as the model does.
    SI& mesh = model.Attach(std::make_unique<SIMesh>());
    SI& first = model.Attach(std::make_unique<SITransform>());
    // A second transform, to show that the search answers the first match in the order of
    // attaching.
    model.Attach(std::make_unique<SITransform>());
    EXPECT_EQ(mesh.GetParent(), &model);
    ASSERT_EQ(model.GetChildren().size(), 3u);
    EXPECT_EQ(model.FindChildOfType<SITransform>(), &first);
    EXPECT_EQ(model.FindChildOfType<SIMesh>(), &mesh);
    // The class itself, not a base of it.
    EXPECT_EQ(model.FindChildOfType<SIParent>(), nullptr);
}

TEST(NodeModelTest, FindAllAnswersEveryNodeOfTheNameInOrder) {
    // The manager is declared after the nodes and is therefore destroyed before them, so it never
    // holds a pointer to a node that is gone.
    SINull a, b, c;
    a.SetName("MDL-box");
    b.SetName("MDL-ball");
    c.SetName("MDL-box");
    SINodeManager manager;
    for (SI* node : {static_cast<SI*>(&a), static_cast<SI*>(&b), static_cast<SI*>(&c)}) {
        manager.Register(*node);
    }
    // A reference to the manager's single answer list, not a copy. It has to be checked before the
    // next FindAll call, which puts its own result into the same list.
    const std::vector<SI*>& boxes = manager.FindAll("MDL-box");
    EXPECT_EQ(boxes, (std::vector<SI*>{&a, &c}));
    EXPECT_EQ(manager.FindAll("MDL-ball"), (std::vector<SI*>{&b}));
    // Names are compared with regard to case, so "mdl-box" finds nothing. The same call empties
    // the list that `boxes` refers to, as the next check shows.
    EXPECT_EQ(&boxes, &manager.FindAll("mdl-box")); // one answer, replaced by each call
    EXPECT_TRUE(boxes.empty());
    manager.Clear();
    EXPECT_TRUE(manager.FindAll("MDL-box").empty());
}

TEST(NodeModelTest, WeightsAndEnvelopes) {
    // A weight comes in as a percentage and is stored as a fraction, held between 0 and 1: 25
    // becomes 0.25, 150 becomes 1 and -5 becomes 0.
    const std::pair<float, float> percents[] = {{150.0f, 1.0f}, {100.0f, 1.0f}, {-5.0f, 0.0f},
                                                {0.0f, 0.0f},   {25.0f, 0.25f}, {50.0f, 0.5f}};
    for (const auto& [percent, weight] : percents) {
        SIVertexWeight record;
        record.SetWeight(percent);
        EXPECT_FLOAT_EQ(record.weight, weight) << percent;
    }

    SIEnvelope envelope;
    // Two records are announced, so AddWeight takes the indices 0 and 1 and ignores 2.
    envelope.vertexCount = 2;
    SIVertexWeight weight;
    weight.vertexIndex = 7;
    weight.SetWeight(40.0f);
    envelope.AddWeight(0, weight);
    // The same record is changed and passed again. The envelope must have taken its own copy of
    // the first value, or vertex 7 would now read 0.9 instead of 0.4.
    weight.SetWeight(90.0f);
    envelope.AddWeight(1, weight); // the same vertex: its first weight stays
    weight.vertexIndex = 3;
    envelope.AddWeight(2, weight); // at the vertex count: nothing
    // Three calls leave one entry: the second repeats vertex 7 and the third, for vertex 3, comes
    // at index 2, beyond the announced count.
    ASSERT_EQ(envelope.GetWeights().size(), 1u);
    EXPECT_FLOAT_EQ(envelope.GetWeights().at(7), 0.4f);

    SIModel model;
    SIEnvelope second;
    // The answer is the envelope's position in the model's list, counted from 0.
    EXPECT_EQ(model.AddEnvelope(envelope), 0);
    EXPECT_EQ(model.AddEnvelope(second), 1);
    EXPECT_EQ(model.GetEnvelopes(), (std::vector<SIEnvelope*>{&envelope, &second}));
}

// A leaf that counts its destruction.
class CountedLeaf : public SIChild {
public:
    explicit CountedLeaf(int& destroyed) : destroyed_(destroyed) {}
    ~CountedLeaf() override { ++destroyed_; }
    void Deliver(XSINodeListener&) override {}

private:
    // A reference, so the counter has to outlive every leaf that holds it.
    int& destroyed_;
};

TEST(NodeModelTest, DestroyingAContainerDestroysEverythingBelowIt) {
    // Declared outside the inner block, as the leaves still write to it while the model is
    // destroyed at the block's end.
    int destroyed = 0;
    {
        auto model = std::make_unique<SIModel>();
        // The four counted leaves sit at different places: directly in the model, in a mesh, in a
        // visibility node and at the bottom of the long chain. A container class that failed to
        // pass destruction on would leave the count short.
        model->Attach(std::make_unique<CountedLeaf>(destroyed));
        auto& mesh = static_cast<SIParent&>(model->Attach(std::make_unique<SIMesh>()));
        mesh.Attach(std::make_unique<CountedLeaf>(destroyed));
        auto& visibility = static_cast<SIParent&>(model->Attach(std::make_unique<SIVisibility>()));
        visibility.Attach(std::make_unique<CountedLeaf>(destroyed));
        SIParent* deepest = &visibility;
        // Owning pointers that destroy one another in turn would need stack for every one of these
        // 100000 levels, so the containers have to take the chain apart without recursion.
        for (int level = 0; level < 100000; ++level) {
            deepest = &static_cast<SIParent&>(deepest->Attach(std::make_unique<SIModel>()));
        }
        // Counted only if destruction gets through the whole chain down to its last container.
        deepest->Attach(std::make_unique<CountedLeaf>(destroyed));
    }
    EXPECT_EQ(destroyed, 4);
}

} // namespace
} // namespace Velmora
