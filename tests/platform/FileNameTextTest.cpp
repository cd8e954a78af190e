/*
 * Checks that UTF-8 file names become Windows-1252 text, with "?" for a character that has no such
 * form, and that bytes which are not valid UTF-8 pass through unchanged.
 */
#include "platform/FileNameText.h"

#include <gtest/gtest.h>

TEST(FileNameText, ReadsUtf8NamesAsWindows1252Text) {
    // Some literals are split because a hex escape would otherwise swallow a following letter such
    // as "f".
    struct Case { const char* name; const char* utf8; const char* text; } cases[] = {
        {"ascii", "/tmp/a b/Project.dqx", "/tmp/a b/Project.dqx"},
        {"umlauts", "/tmp/Pr\xC3\xBC" "fung \xC3\xA4rger/Mein Projekt \xC3\xA9.dqx",
         "/tmp/Pr\xFC" "fung \xE4rger/Mein Projekt \xE9.dqx"},
        {"euro sign", "\xE2\x82\xAC.btn", "\x80.btn"},
        {"no Windows-1252 form", "\xD0\x96\xF0\x9F\x98\x80.dqx", "??.dqx"},
        {"Latin-1 byte, no UTF-8", "caf\xE9.dqx", "caf\xE9.dqx"},
        {"cut sequence at the end", "a\xC3", "a\xC3"},
        {"overlong form", "\xC0\xAF", "\xC0\xAF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FileNameText(c.utf8).str(), std::string(c.text));
    }
}
