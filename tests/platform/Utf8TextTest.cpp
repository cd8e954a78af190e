// Stored Windows-1252 texts as UTF-8, for the files other tools read.
#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(Utf8FromCp1252, TranscodesEveryByteToACharacterOrTheReplacement) {
    struct Case { const char* cp1252; const char* utf8; } cases[] = {
        {"plain\ttab\r\nline", "plain\ttab\r\nline"},
        {"caf\xE9", "caf\xC3\xA9"},                  // é
        {"\x80 \x9F \xFF", "\xE2\x82\xAC \xC5\xB8 \xC3\xBF"},   // € Ÿ ÿ
        {"a\x01" "b\x1F" "c", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c"},   // control bytes
        {"\x81\x8D\x8F\x90\x9D", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},   // undefined
        {"\x7F", "\x7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cp1252);
        EXPECT_EQ(Utf8FromCp1252(c.cp1252), c.utf8);
        std::ostringstream target;
        CUtf8OStream out(target);
        out << c.cp1252;
        // The single-character path has to work next to the text path, so one plain byte follows
        // each case.
        out.put('!');
        // The target is read only after the flush, so the check holds whether or not the stream
        // buffers.
        out.flush();
        EXPECT_EQ(target.str(), std::string(c.utf8) + "!");
    }
    // A zero byte ends a C string, so the table can't hold this case; the explicit length of 1
    // keeps the byte.
    EXPECT_EQ(Utf8FromCp1252(std::string_view("\0", 1)), "\xEF\xBF\xBD");
}

TEST(UnicodeToCp1252, IsTheInverseWhereWindows1252HasTheCharacter) {
    for (int b = 0; b < 256; ++b) {
        // A result of 0 is taken as no character, which leaves nothing to map back.
        if (const char32_t u = Cp1252ToUnicode(static_cast<unsigned char>(b)); u != 0) {
            EXPECT_EQ(UnicodeToCp1252(u), b);
        }
    }
    EXPECT_EQ(UnicodeToCp1252(0x20AC), 0x80);
    EXPECT_EQ(UnicodeToCp1252(0x0100), -1);
    // Byte 0x80 is the euro sign, so the control character U+0080 must not pass through as its own
    // number.
    EXPECT_EQ(UnicodeToCp1252(0x0080), -1);
}
