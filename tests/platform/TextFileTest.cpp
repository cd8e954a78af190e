/*
 * Checks the text layer that stores lines with CR LF and hands them to the program with a bare LF,
 * through stream wrappers and line helpers.
 */
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(TextFile, WritesCrLfAndReadsBothLineEnds) {
    std::ostringstream bytes;
    {
        CCrLfOStream out(bytes);
        out << "Actions\n" << 3 << '\n' << "no end";
        out.flush();
    }
    EXPECT_EQ(bytes.str(), "Actions\r\n3\r\nno end");

    // Just one CR before the LF belongs to the line end, so "c\r\r\n" keeps a CR. The last line
    // counts without an end.
    std::istringstream in("a\r\nb\nc\r\r\n\nlast");
    std::vector<std::string> lines;
    for (std::string line; ReadTextLine(in, line);)
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c\r", "", "last"}));

    std::istringstream crlf("x\r\ny\rz\r\n");
    CCrLfIStream text(crlf);
    const std::string back((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    EXPECT_EQ(back, "x\ny\rz\n");
}

TEST(TextFile, SplitLinesAcceptsEveryForm) {
    const std::vector<CString> lines = SplitLines("a\r\nb\nc\rd");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "d");
    // Empty text is one empty line, not none.
    EXPECT_EQ(SplitLines("").size(), 1u);
    std::ostringstream out;
    WriteTextLine(out, "x");
    EXPECT_EQ(out.str(), "x\r\n");
}
