// Tests of LXmlFileWriter: the bytes of the saved file, the failures of each operation, the safe save
// and the round trip through LXmlFileReader.
#include "CoreKit/LXmlFileWriter.h"

#include "CoreKit/Exceptions.h"
#include "CoreKit/LXmlFileReader.h"
#include "TestSupport/ScratchFolder.h"
#include "os/Path.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace Velmora {
namespace {

// Compares saved files byte for byte with the expected text and checks that refused or failed
// operations leave nothing behind. The writer builds a tree in memory around a current element:
// WriteStartElement goes down, WriteEndElement goes up, and the file changes only when Flush,
// Close or the destructor saves. Several tests therefore keep the writer in an inner block and
// read the file after it. Listings of the scratch folder show whether a save or a probe left an
// extra file.
const std::string kDeclaration = "<?xml version=\"1.0\"?>\r\n";

class XmlFileWriterTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = TestSupport::MakeScratchFolder("xmlwriter"); }

    // Gives the path in the wrapper's own string type; Native gives the same path for POSIX calls.
    LString Path(const std::string& name) const { return LString(Os::FromNativePath(folder_ + "/" + name)); }
    std::string Native(const std::string& name) const { return folder_ + "/" + name; }
    std::string Read(const std::string& name) const { return TestSupport::ReadFileBytes(Native(name)); }

    // A set, because readdir promises no order; the two dot entries are dropped so that an
    // untouched folder compares as empty.
    std::set<std::string> Listing() const {
        std::set<std::string> names;
        DIR* dir = opendir(folder_.c_str());
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        closedir(dir);
        return names;
    }

    std::string folder_;
};

TEST_F(XmlFileWriterTest, SavesTheDeclarationAndTheTreeExactlyAsWritten) {
    {
        LXmlFileWriter writer(Path("out.xml"));
        writer.WriteStartElement(u"Root").WriteAttributeString(u"Version", u"1.00");
        // An element ended without content is written as a single empty tag.
        writer.WriteStartElement(u"Item").WriteEndElement();
        writer.WriteEndElement();
        try {
            // Root is already ended, so there is no element left to leave. The refusal does no
            // harm: the destructor still saves the tree.
            writer.WriteEndElement();
            ADD_FAILURE() << "an end too many was accepted";
        } catch (const IllegalStateException& e) {
            EXPECT_STREQ(e.what(), "MsXmlFileWriter::popCurrentNode");
        }
        EXPECT_FALSE(Listing().count("out.xml")) << "nothing is written before a save";
    }
    EXPECT_EQ(Read("out.xml"), kDeclaration + "<Root Version=\"1.00\"><Item/></Root>\r\n");
    EXPECT_EQ(Listing(), std::set<std::string>{"out.xml"});
}

TEST_F(XmlFileWriterTest, KeepsAttributeOrderAndEscapesWhatMarkupWouldChange) {
    {
        LXmlFileWriter writer(Path("out.xml"));
        // The second "b" replaces the value but keeps the first one's place, so b stays ahead of a
        // in the file.
        writer.WriteStartElement(u"Root")
            .WriteAttributeString(u"b", u"first")
            .WriteAttributeString(u"a", u"<&>\"'")
            .WriteAttributeString(u"b", u"replaced")
            .WriteAttributeString(u"ws", u"a\tb\nc\rd")
            .WriteAttributeString(u"bad", u"x\u0001y\uFFFEz\xD800!")
            .WriteAttributeString(u"wide", u"\u00E9\u65E5\U0001F600");
        // Text needs less escaping than attributes: quotes, tab and newline stay raw here but not
        // all of them do in an attribute. The carriage return is escaped in both, because a parser
        // would turn a raw one into a newline.
        writer.Write(u"t<&>\"'\t\n\r").WriteString(u" and more");
        // Writing an empty string still counts as content, so the element gets separate start and
        // end tags.
        writer.WriteStartElement(u"Empty").Write(u"").WriteEndElement();
        writer.WriteStartElement(u"p:Item").WriteAttributeString(u"xmlns:p", u"urn:p");
        // Neither call adds content, which is why p:Item is still written as a single empty tag.
        writer.Write(nullptr, 0).Write("ignored", 7);
    }
    // The characters XML does not allow (U+0001, U+FFFE and the lone surrogate D800) each become
    // U+FFFD, the bytes EF BF BD. A proper surrogate pair becomes one four-byte sequence.
    EXPECT_EQ(Read("out.xml"),
              kDeclaration + "<Root b=\"replaced\" a=\"&lt;&amp;&gt;&quot;'\" ws=\"a&#9;b&#10;c&#13;d\" "
                             "bad=\"x\xEF\xBF\xBDy\xEF\xBF\xBDz\xEF\xBF\xBD!\" "
                             "wide=\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\">"
                             "t&lt;&amp;&gt;\"'\t\n&#13; and more<Empty></Empty>"
                             "<p:Item xmlns:p=\"urn:p\"/></Root>\r\n");
}

TEST_F(XmlFileWriterTest, FlushClosesAllButTheOutermostElementAndSavesEachTime) {
    LXmlFileWriter writer(Path("out.xml"));
    writer.WriteStartElement(u"Root").WriteStartElement(u"A").WriteStartElement(u"B");
    // Elements that are still open are closed in the bytes, so the text is well formed at any
    // point.
    EXPECT_EQ(writer.Document(), kDeclaration + "<Root><A><B/></A></Root>\r\n");
    EXPECT_FALSE(Listing().count("out.xml")) << "the document's bytes are not a save";
    writer.Flush();
    EXPECT_EQ(Read("out.xml"), kDeclaration + "<Root><A><B/></A></Root>\r\n");
    // After the flush the current element is Root, so C becomes a sibling of A and not a child of
    // B.
    writer.WriteStartElement(u"C");
    // Close saves too, replacing the file written by the flush.
    writer.Close();
    EXPECT_EQ(Read("out.xml"), kDeclaration + "<Root><A><B/></A><C/></Root>\r\n");
    try {
        writer.Flush();
        ADD_FAILURE() << "a closed writer saved";
    } catch (const IllegalStateException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileWriter::save");
    }
}

TEST_F(XmlFileWriterTest, RefusesWhatTheDocumentCannotHold) {
    LXmlFileWriter writer(Path("out.xml"));
    try {
        writer.WriteAttributeString(u"a", u"1");
        ADD_FAILURE() << "an attribute on the document";
    } catch (const IllegalStateException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileWriter::WriteAttributeString");
    }
    // Text outside the top element fails as a write error, unlike the attribute above, which is an
    // illegal state.
    try {
        writer.Write(u"text");
        ADD_FAILURE() << "text on the document";
    } catch (const FileWriteErrorException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileWriter::appendElement");
    }
    // Invalid names are skipped without an exception and add no element, so the cursor is still on
    // the document and Root can become the top element.
    writer.WriteStartElement(u"bad name").WriteStartElement(u"").WriteStartElement(u"1st");
    writer.WriteStartElement(u"Root");
    try {
        writer.WriteAttributeString(u"no good", u"1");
        ADD_FAILURE() << "an attribute name with a space";
    } catch (const OutOfMemoryException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileWriter::WriteAttributeString");
    }
    // The bad start is skipped, so the chained attribute lands on Root.
    writer.WriteStartElement(u"bad<name>").WriteAttributeString(u"kept", u"on Root");
    // One end leaves Root, because the skipped start opened nothing that would need its own end.
    writer.WriteEndElement();
    try {
        // A document holds one top element, and ending Root does not make room for another.
        writer.WriteStartElement(u"Second");
        ADD_FAILURE() << "a second top element";
    } catch (const FileWriteErrorException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileWriter::appendElement");
    }
    writer.Close();
    EXPECT_EQ(Read("out.xml"), kDeclaration + "<Root kept=\"on Root\"/>\r\n");
}

TEST_F(XmlFileWriterTest, NeedsAnOpenDocument) {
    LXmlFileWriter writer;
    // Each message names the step that finds no document, which need not be the method called:
    // WriteStartElement fails in createElement, and Flush, Close and Document all fail in save.
    const struct {
        const char* message;
        void (*call)(LXmlFileWriter&);
    } cases[] = {
        {"MsXmlFileWriter::createElement", [](LXmlFileWriter& w) { w.WriteStartElement(u"a"); }},
        {"MsXmlFileWriter::createText", [](LXmlFileWriter& w) { w.Write(u"a"); }},
        {"MsXmlFileWriter::WriteAttributeString",
         [](LXmlFileWriter& w) { w.WriteAttributeString(u"a", u"b"); }},
        {"MsXmlFileWriter::popCurrentNode", [](LXmlFileWriter& w) { w.WriteEndElement(); }},
        {"MsXmlFileWriter::save", [](LXmlFileWriter& w) { w.Flush(); }},
        {"MsXmlFileWriter::save", [](LXmlFileWriter& w) { w.Close(); }},
        {"MsXmlFileWriter::save", [](LXmlFileWriter& w) { w.Document(); }},
    };
    for (const auto& c : cases) {
        try {
            c.call(writer);
            ADD_FAILURE() << c.message << " did not throw";
        } catch (const IllegalStateException& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(writer.GetXmlFileWriter(), &writer);
    // The failed calls created no file either.
    EXPECT_TRUE(Listing().empty());
}

TEST_F(XmlFileWriterTest, OpeningFailsOnAReadOnlyFileOrAMissingFolderAndWritesNothing) {
    TestSupport::WriteFileBytes(Native("locked.xml"), "old");
    chmod(Native("locked.xml").c_str(), 0444);
    try {
        LXmlFileWriter writer(Path("locked.xml"));
        ADD_FAILURE() << "a read-only file was opened";
    } catch (const FileOpenErrorException&) {
        ADD_FAILURE() << "the wrong exception for a read-only file";
    } catch (const FileErrorException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileWriter::checkWritable");
    }
    // The first path has a missing parent folder; in the second the parent is a file. Both count
    // as a failure to open, unlike the read-only file above.
    for (const char* path : {"missing/out.xml", "locked.xml/out.xml"}) {
        try {
            LXmlFileWriter writer(Path(path));
            ADD_FAILURE() << path << " was opened";
        } catch (const FileOpenErrorException& e) {
            EXPECT_STREQ(e.what(), "MsXmlFileWriter::checkWritable") << path;
        }
    }
    try {
        LXmlFileWriter writer;
        writer.Open(); // no path was remembered
        ADD_FAILURE() << "an empty path was opened";
    } catch (const FileOpenErrorException& e) {
        EXPECT_STREQ(e.what(), "MsXmlFileWriter::checkWritable");
    }
    // The content is checked because opening for writing could already have truncated the file.
    EXPECT_EQ(Read("locked.xml"), "old");
    EXPECT_EQ(Listing(), std::set<std::string>{"locked.xml"}); // no probe or temporary file is left
}

TEST_F(XmlFileWriterTest, AFailedSaveLeavesTheOldFileWhole) {
    const std::string old = kDeclaration + "<Old/>\r\n";
    TestSupport::WriteFileBytes(Native("doc.xml"), old);
    // A mode set by hand, so the last check can tell permissions that were kept from those a new
    // file happens to get.
    chmod(Native("doc.xml").c_str(), 0640);

    {
        LXmlFileWriter writer(Path("doc.xml"));
        // 65536 characters, far above the 4096-byte limit set below, so the save must run into it.
        writer.WriteStartElement(u"New").Write(std::u16string(64 * 1024, u'x'));
        // A write past the process's file size limit fails with EFBIG, whoever runs the test.
        struct rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        // Only the soft limit is lowered; an unprivileged process could not raise the hard one
        // again.
        small.rlim_cur = 4096;
        // By default this signal ends the process; ignored, the write returns an error that the
        // writer can report.
        signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        try {
            writer.Flush();
            ADD_FAILURE() << "the save did not fail";
        } catch (const FileErrorException& e) {
            EXPECT_STREQ(e.what(), "LXmlFileWriter::save");
        }
        // Lifted before anything else is written, since the limit holds for the whole process.
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_EQ(Read("doc.xml"), old);
        EXPECT_EQ(Listing(), std::set<std::string>{"doc.xml"});

        // The file turns read-only after Open: the save is refused and the old file stays.
        chmod(Native("doc.xml").c_str(), 0440);
        try {
            // The failed save left the writer open with its tree, so it can try again.
            writer.Flush();
            ADD_FAILURE() << "a read-only file was replaced";
        } catch (const FileErrorException& e) {
            EXPECT_STREQ(e.what(), "LXmlFileWriter::save");
        }
        EXPECT_EQ(Read("doc.xml"), old);
        // Must happen inside the block: the destructor saves at its end and needs a writable file.
        chmod(Native("doc.xml").c_str(), 0640);
    }
    // The destructor's save went through and kept the old file's permissions.
    EXPECT_EQ(Read("doc.xml").substr(0, kDeclaration.size() + 5), kDeclaration + "<New>");
    struct stat info {};
    stat(Native("doc.xml").c_str(), &info);
    // The mask drops the file type bits and keeps the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Listing(), std::set<std::string>{"doc.xml"});
}

TEST_F(XmlFileWriterTest, WhatIsWrittenReadsBackUnchanged) {
    // Values that careless writing or reading would change: outer spaces trimmed, line breaks
    // turned into spaces, or "&#65;" decoded to "A".
    const std::u16string values[] = {u"",
                                     u"plain",
                                     u"<&>\"'",
                                     u" lead and trail ",
                                     u"tab\tline\ncarriage\r",
                                     u"\u00E9\u65E5\U0001F600",
                                     u"&entity; &#65;"};
    {
        LXmlFileWriter writer(Path("round.xml"));
        writer.WriteStartElement(u"Root");
        for (const auto& value : values) {
            // Each Item is ended at once, so all become children of Root and can be walked as one
            // list.
            writer.WriteStartElement(u"Item").WriteAttributeString(u"value", value).WriteEndElement();
        }
    }
    LXmlFileReader reader(Path("round.xml"));
    ASSERT_TRUE(reader.ReadStartElement(u"Item"));
    for (const auto& value : values) {
        LString read;
        EXPECT_TRUE(reader.ReadAttributeString(u"value", read));
        EXPECT_EQ(read.Text(), value);
        // The result is ignored because the move after the last item fails and leaves the cursor
        // there.
        reader.MoveToNextElement();
    }
    // The cursor is on the last Item, which has nothing below it.
    EXPECT_EQ(reader.GetElementCount(u"Item"), 0u);
    reader.ReadEndElement();
    // Back on the document the count covers every Item, one for each value: 7.
    EXPECT_EQ(reader.GetElementCount(u"Item"), std::size(values));
}

} // namespace
} // namespace Velmora
