#include "model/project/StreamHelpers.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(LengthPrefixedString, RoundTripsEveryByte) {
    const char* texts[] = {"", " ", "  two  ", "line\nfeed", "cr\r\nlf", "tab\there", "\xE9t\xE9"};
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        std::stringstream io(std::ios::in | std::ios::out | std::ios::binary);
        WriteLengthPrefixedString(io, t);
        io << "7";   // the next token may follow right after the characters
        CString back;
        ASSERT_TRUE(ReadLengthPrefixedString(io, back));
        EXPECT_EQ(back, t);
        int32_t next = 0;
        ASSERT_TRUE(ReadDecimal(io, next));
        EXPECT_EQ(next, 7);
    }
    std::ostringstream out;
    WriteLengthPrefixedString(out, "");
    EXPECT_EQ(out.str(), "0 ");
    out.str("");
    WriteLengthPrefixedString(out, "Near");
    EXPECT_EQ(out.str(), "4 Near");
}

TEST(LengthPrefixedString, RefusesMalformedInput) {
    struct Case { const char* input; bool ok; const char* text; } cases[] = {
        {"  \r\n 3 abc", true, "abc"},   // white space before the number is skipped
        {"5x", false, ""},               // no blank after the number
        {"5\nabcde", false, ""},         // only a blank will do
        {"x 5", false, ""},
        {"", false, ""},
        {"-1 a", false, ""},
        {"99999999999 a", false, ""},   // does not fit
        {"5 abc", false, "abc"},         // ends early: what could be read is kept
        {"2147483647 ab", false, "ab"},  // a damaged length allocates nothing up front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::istringstream in(c.input);
        CString text("old");
        EXPECT_EQ(ReadLengthPrefixedString(in, text), c.ok);
        EXPECT_EQ(text, c.text);
    }
}

TEST(LengthPrefixedString, CompensationCountsLineFeedsTwiceUntilACarriageReturn) {
    {
        // Written as "a\r\nb" (4 characters), stored with the line end as one.
        bool bCompensation = true;
        std::istringstream in("4 a\nbREST");
        CString text;
        ASSERT_TRUE(ReadLengthPrefixedString(in, text, &bCompensation));
        EXPECT_EQ(text, "a\nb");
        EXPECT_TRUE(bCompensation);
        EXPECT_EQ(in.get(), 'R');
    }
    {
        // A CR shows the pairs are really there: counting goes back to normal.
        bool bCompensation = true;
        std::istringstream in("6 a\r\nb\ncREST");
        CString text;
        ASSERT_TRUE(ReadLengthPrefixedString(in, text, &bCompensation));
        EXPECT_EQ(text, "a\r\nb\nc");
        EXPECT_FALSE(bCompensation);
    }
    // Off: a line feed is one character.
    std::istringstream in("3 a\nbc");
    CString text;
    ASSERT_TRUE(ReadLengthPrefixedString(in, text));
    EXPECT_EQ(text, "a\nb");
}

TEST(StreamHelpers, IndentKeywordAndNumbers) {
    std::ostringstream out;
    WriteIndent(out, 3);
    WriteIndent(out, 0);
    WriteDecimal(out, -2147483647 - 1);
    WriteString(out, CString(std::string("a\0b", 3)));
    EXPECT_EQ(out.str(), std::string("\t\t\t-2147483648a\0b", 17));

    std::istringstream in("Sim-Format 13");
    EXPECT_EQ(ReadAndCompareKeyword(in, "Sim-Format"), 0);
    EXPECT_EQ(ReadAndCompareKeyword(in, " 13"), 0);   // white space is not skipped
    std::istringstream other("Sim-Formaz");
    EXPECT_EQ(ReadAndCompareKeyword(other, "Sim-Format"), 1);
    std::istringstream shorter("Sim");
    EXPECT_EQ(ReadAndCompareKeyword(shorter, "Sim-Format"), -1);
}

TEST(StreamHelpers, PathTitleAndDirectory) {
    struct Case { const char* path; const char* title; const char* dir; } cases[] = {
        {"C:\\a\\b.c.dqx", "b.c", "C:\\a"},
        {"/home/u/Demo.dqx", "Demo", "/home/u"},
        {"plain", "plain", ""},
        {"b.dqx", "b", ""},
        {"C:\\a.d\\README", "README", "C:\\a.d"},   // the folder's dot is not the file's
        {"mixed/dir\\x.btn", "x", "mixed/dir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(PathTitle(c.path), c.title);
        EXPECT_EQ(GetDirectory(c.path), c.dir);
    }
}
