/*
 * Writes broken, random, very deep or very large text to a scene file, parses it and compares the
 * listener's recorded calls with what may still be delivered. Text that breaks off or makes no
 * sense is no failure: Parse answers true, and the tree holds just the nodes whose reading
 * finished. Parse answers false only when it refuses its arguments or the file cannot be read
 * whole within the size limit, and then the listener hears nothing. The pointers a listener
 * records belong to the parser's tree, so they are used only while that parser lives.
 */
#include "XsiTestScenes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <random>

#ifndef XSI_CORPUS_FOLDER
#error "XSI_CORPUS_FOLDER names the fuzz target's seed scenes"
#endif

namespace Velmora {
namespace {

using Calls = std::vector<std::string>;

// When the text ends inside a template, Read returns and the node under construction dies with its
// reading. Walk then runs over the finished part, so a model whose closing brace is missing still
// gets its OnEndModel.
TEST(BadInputTest, TruncatedFileDeliversWhatWasFinished) {
    const std::string whole = "xsi 0300txt 0032\nSI_Model MDL-a {\n  SI_Null NULL-a {\n  }\n"
                              "  SI_Transform SRT-a {\n    1, 1, 1,\n";
    struct Case {
        std::string text;
        Calls calls;
    };
    // In the first case the nested SI_Null line finishes the model, so it is attached before the
    // cut. In the second no nested template or brace has come yet, so the model itself is the
    // unfinished node and only the root remains.
    const Case cases[] = {
        // Cut inside a leaf: the leaf is dropped, the model and the null stay.
        {whole, {"OnRoot", "OnBeginModel", "OnModel", "OnNull", "OnEndModel"}},
        // Cut inside a container's own lines.
        {"xsi 0300txt 0032\nSI_Model MDL-a {\n  1, 2,\n", {"OnRoot"}},
        // Cut while a template is skipped.
        {"xsi 0300txt 0032\nSI_Angle {\n 1,\n}\nSI_FileInfo {\n \"a\",\n", {"OnRoot", "OnAngle"}},
        // More closing braces than templates.
        {"}\n}\nxsi 0300txt 0032\nSI_Angle {\n}\n}\n}\n", {"OnRoot", "OnAngle"}},
    };
    for (const Case& c : cases) {
        XSIParser parser;
        RecordingListener listener;
        ASSERT_TRUE(ParseText(parser, c.text, listener)) << c.text;
        EXPECT_EQ(listener.calls, c.calls) << c.text;
        // Only finished nodes are registered, so the registry refers to nothing that is gone.
        EXPECT_EQ(parser.NodeManager()->GetNodes().size(), listener.nodes.size()) << c.text;
    }
}

// The envelope names a model that is already attached. A model keeps plain pointers to its
// envelopes, so linking them while tokens still arrive would leave the model pointing at a node
// destroyed by the cut. The link may be made only once the envelope is finished.
TEST(BadInputTest, EnvelopeCutShortLeavesItsModelAlone) {
    XSIParser parser;
    RecordingListener listener;
    ASSERT_TRUE(ParseText(parser, "xsi 0300txt 0032\nSI_Model MDL-skin {\n}\nSI_Envelope {\n \"MDL-skin\", \"b\", 1,\n",
                          listener));
    EXPECT_TRUE(listener.One<SIModel>().GetEnvelopes().empty());
    EXPECT_FALSE(listener.One<SIModel>().enveloped);
}

TEST(BadInputTest, BinaryJunkIsReadWithoutHarm) {
    // The fixed seed makes mt19937 give the same sequence on every run, so a failing round can be
    // repeated.
    std::mt19937 random(182);
    // Pure random bytes would hardly ever spell a template name, so about one step in four adds a
    // piece that leads into the template readers. The last two lie just outside the number ranges:
    // -1e39 is below the lowest float, 2147483648 is one above the largest int.
    const std::string pieces[] = {"SI_Model", "SI_Mesh", "SI_Shape", "SI_FCurve", "}", "{", "\n", "\"",
                                  "SI_Envelope", "SI_Texture2D", "SI_", "xsi 0300", "-1e39", "2147483648"};
    for (int round = 0; round < 20; ++round) {
        std::string text;
        for (int at = 0; at < 4000; ++at) {
            if (random() % 4 == 0) {
                text += pieces[random() % std::size(pieces)];
            } else {
                text += static_cast<char>(random() % 256);
            }
        }
        // Copied into a string because a later setlocale call may overwrite the text behind the
        // returned pointer.
        const std::string locale = std::setlocale(LC_ALL, nullptr);
        XSIParser parser;
        RecordingListener listener;
        EXPECT_TRUE(ParseText(parser, text, listener));
        EXPECT_EQ(listener.calls.front(), "OnRoot");
        // Walk reports the end of a model when it leaves it, not when a brace is read, so the
        // counts agree however the braces fall.
        EXPECT_EQ(std::count(listener.calls.begin(), listener.calls.end(), "OnBeginModel"),
                  std::count(listener.calls.begin(), listener.calls.end(), "OnEndModel"));
        EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);
    }
}

// One stack frame per level could exhaust the call stack at this depth. Walk therefore keeps its
// positions in a vector, and destroying the tree must not recurse either.
TEST(BadInputTest, DeepNestingIsReadWalkedAndDestroyed) {
    constexpr int kDepth = 100000;
    std::string text = "xsi 0300txt 0032\n";
    for (int level = 0; level < kDepth; ++level) {
        text += "SI_Model MDL-m {\n";
    }
    text += "SI_Null n {\n}\n";
    for (int level = 0; level < kDepth; ++level) {
        text += "}\n";
    }
    auto parser = std::make_unique<XSIParser>();
    RecordingListener listener;
    ASSERT_TRUE(ParseText(*parser, text, listener));
    // Three calls for each model plus OnRoot and OnNull: 300002. OnRoot is call 0 and each model
    // opens with two calls, so the innermost OnModel is call 200000, OnNull 200001 and the first
    // OnEndModel 200002.
    ASSERT_EQ(listener.calls.size(), 3u * kDepth + 2);
    EXPECT_EQ(listener.calls[1], "OnBeginModel");
    EXPECT_EQ(listener.calls[2u * kDepth], "OnModel");
    EXPECT_EQ(listener.calls[2u * kDepth + 1], "OnNull");
    EXPECT_EQ(listener.calls[2u * kDepth + 2], "OnEndModel");
    EXPECT_EQ(listener.calls.back(), "OnEndModel");
    // The root is not among the recorded nodes, so entry kDepth - 1 is the innermost model.
    EXPECT_EQ(listener.One<SINull>().GetParent(), listener.nodes[kDepth - 1]);
    // Destroys the deep tree inside the test. The listener's node pointers dangle from here on, so
    // this has to stay the last step.
    parser.reset();
}

TEST(BadInputTest, LongLinesAreReadWhole) {
    // 5 MB on one line: a shape's positions.
    constexpr int kPositions = 400000;
    std::string text = "xsi 0300txt 0032\nSI_Shape SHP-big {\n 1, \"ORDERED\", " + std::to_string(kPositions) +
                       ", \"POSITION\",";
    for (int at = 0; at < kPositions; ++at) {
        // 16 characters per position, so 400000 of them make 6.4 million characters with no line
        // end between them.
        text += " 1.25, 2.5, 3.0,";
    }
    ASSERT_GT(text.size(), 5'000'000u);
    text += "\n}\n";
    XSIParser parser;
    RecordingListener listener;
    ASSERT_TRUE(ParseText(parser, text, listener));
    const SIShape& shape = listener.One<SIShape>();
    ASSERT_EQ(shape.GetPositions().size(), static_cast<size_t>(kPositions));
    // The y of the last position shows that the token numbering has not slipped by one anywhere
    // along the line.
    EXPECT_EQ(shape.GetPositions().back().y, 2.5f);
}

TEST(BadInputTest, FileOverTheLimitIsRefused) {
    const std::string path = WriteScene("xsi 0300txt 0032\nSI_Angle {\n}\n");
    // One byte above the limit is the smallest size to be refused. The scene at the start of the
    // file is valid, so the size alone is the reason.
    std::filesystem::resize_file(path, XSIParser::kMaxFileSize + 1); // sparse: no disk is used
    XSIParser parser;
    RecordingListener listener;
    EXPECT_FALSE(parser.Parse(path, &listener));
    EXPECT_TRUE(listener.calls.empty());
}

// The fuzz target's seeds are small scenes of their own; each one reads.
TEST(BadInputTest, FuzzSeedsRead) {
    size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(XSI_CORPUS_FOLDER)) {
        XSIParser parser;
        RecordingListener listener;
        EXPECT_TRUE(parser.Parse(entry.path().string(), &listener)) << entry.path();
        // OnRoot comes even for a file without templates, so a seed has to deliver at least one
        // node besides it.
        EXPECT_GT(listener.calls.size(), 1u) << entry.path();
        ++seeds;
    }
    // Without this an empty folder would pass, since the loop would check nothing.
    EXPECT_GE(seeds, 3u);
}

} // namespace
} // namespace Velmora
