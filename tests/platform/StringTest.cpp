/*
 * Checks the string class and its array, mostly by their behaviour at the edges: arguments out of
 * range, empty search texts, bytes above 127 and embedded NULs. Editing methods change the string
 * in place and return a count or the new length, so those tests run as one chain in which a step
 * depends on the text left by the one before.
 */
#include "platform/String.h"
#include "platform/StringArray.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

TEST(CString, ExtractionClampsOutOfRangeArguments) {
    const CString s("abcdef");
    EXPECT_EQ(s.Mid(2), "cdef");
    EXPECT_EQ(s.Mid(2, 3), "cde");
    EXPECT_EQ(s.Mid(4, 10), "ef");
    // A negative start becomes 0 before the count is applied, so two characters still come back.
    EXPECT_EQ(s.Mid(-3, 2), "ab");
    EXPECT_EQ(s.Mid(6), "");
    EXPECT_EQ(s.Mid(10, 2), "");
    EXPECT_EQ(s.Mid(1, -1), "");
    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Left(99), "abcdef");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Right(99), "abcdef");
    EXPECT_EQ(s.Right(0), "");
    EXPECT_EQ(s.GetAt(9), '\0');
    EXPECT_EQ(s[1], 'b');
    EXPECT_EQ(s[size_t(2)], 'c');   // any index type, out of range gives '\0'
    EXPECT_EQ(s[long(-1)], '\0');
    EXPECT_EQ(s[6u], '\0');
}

TEST(CString, FindsCharactersAndTexts) {
    const CString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.Find('.', 2), 3);
    EXPECT_EQ(s.Find('.', 4), -1);
    EXPECT_EQ(s.Find('.', 99), -1);
    EXPECT_EQ(s.Find("b.c"), 2);
    EXPECT_EQ(s.Find("b", 3), -1);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.ReverseFind('.'), 3);
    EXPECT_EQ(s.ReverseFind('x'), -1);
    EXPECT_EQ(s.FindOneOf("cb"), 2);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.SpanIncluding("a."), "a.");
    EXPECT_EQ(s.SpanExcluding("c"), "a.b.");
}

TEST(CString, FormatHandlesLongResults) {
    CString s;
    s.Format("Loaded %s file (v%d%s) [%s]", "BTN", 16, "", "/p/Main.btn");
    EXPECT_EQ(s, "Loaded BTN file (v16) [/p/Main.btn]");
    const std::string longText(5000, 'x');
    s.Format("<%s>", longText.c_str());
    // 5000 characters and the two brackets: the result is not cut at some fixed buffer size.
    EXPECT_EQ(s.GetLength(), 5002);
    s.AppendFormat("%d", 42);
    EXPECT_EQ(s.Right(3), ">42");
}

TEST(CString, EditsInPlace) {
    CString s("  Hello World \r\n");
    s.Trim();
    EXPECT_EQ(s, "Hello World");
    EXPECT_EQ(s.Replace("o", "0"), 2);
    EXPECT_EQ(s, "Hell0 W0rld");
    // An empty search text matches nothing here, although Find("") above reports position 0.
    EXPECT_EQ(s.Replace("", "x"), 0);
    EXPECT_EQ(s.Replace('l', 'L'), 3);
    EXPECT_EQ(s.Remove('L'), 3);
    EXPECT_EQ(s, "He0 W0rd");
    // Insert returns the new length: 8 characters and 2 more. A position past the end, as in the
    // next call, appends.
    EXPECT_EQ(s.Insert(2, "--"), 10);
    EXPECT_EQ(s.Insert(99, '!'), 11);
    EXPECT_EQ(s, "He--0 W0rd!");
    EXPECT_EQ(s.Delete(2, 2), 9);
    // The text is 9 long, so only the two characters from index 7 on are there to delete, and 7
    // remain.
    EXPECT_EQ(s.Delete(7, 99), 7);
    EXPECT_EQ(s, "He0 W0r");
    s.MakeUpper();
    EXPECT_EQ(s, "HE0 W0R");
    s.MakeLower();
    EXPECT_EQ(s, "he0 w0r");

    CString t("xxabcxx");
    t.TrimLeft('x');
    EXPECT_EQ(t, "abcxx");
    // The argument is a set of characters, not a suffix: both x and then the c go, and the b stops
    // it.
    t.TrimRight("xc");
    EXPECT_EQ(t, "ab");
}

TEST(CString, CaseFoldingIgnoresNonAsciiBytes) {
    CString s("\xC4pfel");   // Latin-1 A-umlaut stays as it is
    s.MakeUpper();
    EXPECT_EQ(s, "\xC4PFEL");
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
    // 0xE9 is 233 unsigned and sorts after "a", which is 97; as a signed char it would be -23 and
    // sort before it.
    EXPECT_GT(CString("\xE9").Compare("a"), 0);   // bytes compare unsigned
}

// Empty tokens between, before and after the commas are skipped. The position carries the state
// from call to call and becomes -1 when no token is left.
TEST(CString, TokenizeWalksTokensAndEndsWithMinusOne) {
    const CString s(",a,,bc,");
    int pos = 0;
    EXPECT_EQ(s.Tokenize(",", pos), "a");
    EXPECT_EQ(s.Tokenize(",", pos), "bc");
    EXPECT_EQ(s.Tokenize(",", pos), "");
    EXPECT_EQ(pos, -1);
}

TEST(CString, OperatorsAndContainers) {
    CString a("ab");
    a += 'c';
    a += CString("d");
    EXPECT_EQ(a + "e", "abcde");
    EXPECT_EQ("_" + a, "_abcd");
    EXPECT_TRUE(CString("a") < CString("b"));
    EXPECT_TRUE(a != "x");
    std::map<CString, int> m{{"b", 2}, {"a", 1}};
    EXPECT_EQ(m.begin()->second, 1);
    const std::string std = a.str();
    EXPECT_EQ(CString(std), a);
    EXPECT_EQ(CString('-', 3), "---");
    // Bytes, including a NUL, survive.
    const CString withNul(std::string("a\0b", 3));
    // The length comes from the std::string; taken from a plain char pointer, the text would end
    // at the NUL.
    EXPECT_EQ(withNul.GetLength(), 3);
}

TEST(CStringArray, AddInsertRemove) {
    CStringArray arr;
    arr.Add("a");
    arr.Add("c");
    arr.InsertAt(1, "b");
    ASSERT_EQ(arr.GetSize(), 3);
    EXPECT_EQ(arr[1], "b");
    arr.RemoveAt(0);
    EXPECT_EQ(arr.GetAt(0), "b");
    EXPECT_EQ(arr.GetAt(7), "");
    // The array holds two items here, so writing index 3 also creates index 2 and makes the size
    // 4.
    arr.SetAtGrow(3, "z");
    EXPECT_EQ(arr.GetSize(), 4);
    arr.RemoveAll();
    EXPECT_TRUE(arr.IsEmpty());
}

TEST(CString, PairsCompareByText) {
    // Two equal texts in different buffers: a comparison of pointers would differ.
    const std::pair<CString, CString> a{CString("s"), CString("e")};
    const std::pair<CString, CString> b{CString(std::string("s")), CString(std::string("e"))};
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a < b);
    // The first members decide, so 2 against 1 is not looked at.
    EXPECT_TRUE((std::pair<CString, int>{"a", 2} < std::pair<CString, int>{"b", 1}));
}
