/*
 * Checks the settings store kept in memory, the application-wide profile that can be pointed at
 * it, and the integer parser. Values are addressed by section and entry, and a reader gets its own
 * default when the entry is missing or does not parse.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>

TEST(Profile, MemoryProfileKeepsValuesBySectionAndEntry) {
    CMemoryProfile p;
    EXPECT_EQ(p.GetProfileString("Recent File List", "File1", "none"), "none");
    p.WriteProfileString("Recent File List", "File1", "/p/a.dqx");
    p.WriteProfileInt("Tip", "StartUp", 0);
    p.WriteProfileString("Tip", "Broken", "12x");
    EXPECT_EQ(p.GetProfileString("Recent File List", "File1"), "/p/a.dqx");
    EXPECT_EQ(p.GetProfileInt("Tip", "StartUp", 1), 0);
    // "12x" is not wholly a number, so the caller's default is returned rather than 12.
    EXPECT_EQ(p.GetProfileInt("Tip", "Broken", 7), 7);
    EXPECT_EQ(p.GetProfileInt("Tip", "Missing", -3), -3);
    p.WriteProfileBinary("BarState", "Main", {0x00, 0xFF, 0x10});
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(p.GetProfileBinary("BarState", "Main", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x00, 0xFF, 0x10}));
    p.RemoveProfileSection("Tip");
    EXPECT_EQ(p.GetProfileInt("Tip", "StartUp", 1), 1);
}

TEST(Profile, AppProfileFallsBackToMemory) {
    CMemoryProfile mine;
    SetAppProfile(&mine);
    GetAppProfile().WriteProfileInt("S", "E", 5);
    EXPECT_EQ(mine.GetProfileInt("S", "E", 0), 5);
    // The local profile was handed over by address and must be detached before it goes out of
    // scope.
    SetAppProfile(nullptr);
    EXPECT_EQ(GetAppProfile().GetProfileInt("S", "E", 0), 0);
}

TEST(Profile, ParsesIntegers) {
    int v = 0;
    EXPECT_TRUE(ParseProfileInt(" -12 ", v));
    EXPECT_EQ(v, -12);
    EXPECT_TRUE(ParseProfileInt("-2147483648", v));
    // One above the largest int is refused, not wrapped; the smallest int just above still fits.
    EXPECT_FALSE(ParseProfileInt("2147483648", v));
    EXPECT_FALSE(ParseProfileInt("", v));
    EXPECT_FALSE(ParseProfileInt("+", v));
}
