/*
 * Checks the conversions between the program's stored values and Qt's types: colours, Windows-1252
 * text and settings kept in an INI file. Most checks go both ways, since a value that is read and
 * written back must not change. The settings test writes with one profile object and reads with a
 * second one on the same path.
 */
#include "platform/qt/QtColor.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SettingsProfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(QtColor, LowByteIsRed) {
    EXPECT_EQ(ToQColor(0x0000FF), QColor(255, 0, 0));
    // The low byte 00 is red, then come green FF and blue FF, which gives cyan.
    EXPECT_EQ(ToQColor(0xFFFF00), QColor(0, 255, 255));
    EXPECT_EQ(FromQColor(QColor(0, 192, 0)), 0x00C000u);
    EXPECT_EQ(FromQColor(ToQColor(0x00123456)), 0x00123456u);
}

TEST(QtText, StoredBytesAreWindows1252) {
    const CString stored("\x80 caf\xE9 \x93q\x94 \x81");
    const QString shown = ToDisplay(stored);
    // Byte 0x81 has no character in Windows-1252; it is shown as U+0081 so that the way back
    // restores the same byte.
    EXPECT_EQ(shown, QString::fromUtf8("\u20AC caf\u00E9 \u201Cq\u201D \u0081"));
    EXPECT_EQ(FromDisplay(shown), stored);
    EXPECT_EQ(FromDisplay(QString::fromUtf8("\u4E2D")), "?");
    // ASCII as it is, to the last byte, a zero byte included.
    EXPECT_EQ(ToDisplay("Patrol(1, 2) := x"), QString("Patrol(1, 2) := x"));
    EXPECT_TRUE(ToDisplay("").isEmpty());
    // The explicit length of 3 keeps the zero byte and what follows it.
    EXPECT_EQ(ToDisplay(CString(std::string("a\0b", 3))), QString(QStringLiteral("a")) + QChar(0) + QChar('b'));
}

TEST(SettingsProfile, KeepsValuesInAnIniFile) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("Orvalent.ini");
    {
        // This object is gone before the second one opens the file, so the values below must come
        // from disk.
        CSettingsProfile p(ini);
        p.WriteProfileString("Recent File List", "File1", "/p/\xC3\xA4.dqx");   // UTF-8 path
        p.WriteProfileString("Recent File List", "File2", "/p/\xE4.dqx");       // Latin-1 bytes
        p.WriteProfileInt("Tip", "StartUp", 0);
        p.WriteProfileBinary("BarState", "Main", {1, 0, 255});
        EXPECT_TRUE(p.Sync());
    }
    CSettingsProfile p(ini);
    EXPECT_EQ(p.GetProfileString("Recent File List", "File1"), "/p/\xC3\xA4.dqx");
    EXPECT_EQ(p.GetProfileString("Recent File List", "File2"), "/p/\xE4.dqx");
    EXPECT_EQ(p.GetProfileString("Recent File List", "File3", "-"), "-");
    // The default differs from the stored 0, so a lost entry would show as 1, as it does after the
    // removal below.
    EXPECT_EQ(p.GetProfileInt("Tip", "StartUp", 1), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(p.GetProfileBinary("BarState", "Main", bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 255}));
    p.RemoveProfileEntry("Tip", "StartUp");
    EXPECT_EQ(p.GetProfileInt("Tip", "StartUp", 1), 1);
}
