// Printing a canvas: the scale rule and a real page written as PDF offscreen.
#include "ui/canvas/CanvasPrint.h"

#include "UiTestSupport.h"
#include "tests/model/BtnTestCanvas.h"

#include "model/canvas/Network.h"
#include "platform/SafeWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace btn_test;

TEST(PrintScale, FitsThePageAndNeverEnlargesPast85UnitsPerInch) {
    struct Case {
        int right, height, expected;
    } cases[] = {
        {100, 100, 85},      // small drawings are not blown up
        {674, 874, 85},      // 84.9 and 84.9: still the floor
        {1350, 50, 170},     // wide: 1350 x 17/135
        {500, 1750, 170},    // tall: 1750 x 17/175
        {1351, 50, 170},     // truncated, not rounded (170.13)
        {2700, 3500, 340},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.right) + "x" + std::to_string(c.height));
        EXPECT_EQ(PrintUnitsPerInch(c.right, c.height), c.expected);
    }
}

TEST(PrintCanvas, WritesANonEmptyPdfOffscreen) {
    UiApp();
    CNetwork net;
    CNode* a = AddNode(net, "Walk(target)", 100, 100);
    CNode* b = AddNode(net, "Stop()", 400, 300);
    Connect(net, a, b);
    AddText(net, "A note");
    CStringArray indices;
    indices.Add("Soldier");
    net.SetIndices(indices);
    EXPECT_EQ(std::string(PrintHeaderText(net)), " : Soldier");

    const QString path = QDir::temp().filePath(QStringLiteral("orvalent-print-%1.pdf").arg(::getpid()));
    QFile::remove(path);
    ASSERT_TRUE(PrintCanvasToPdf(net, path, nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 1000);
    EXPECT_FALSE(QFileInfo::exists(path + ".part"));
    file.close();
    if (const char* keep = std::getenv("ORVALENT_KEEP_PRINT"))   // to look at the page
        QFile::copy(path, QString::fromLocal8Bit(keep));
    QFile::remove(path);

    // A folder that does not exist: refused, nothing left behind.
    EXPECT_FALSE(PrintCanvasToPdf(net, QStringLiteral("/nonexistent-orvalent/x.pdf"), nullptr));
}

// The old PDF stays whole until the new one replaces it: a print that cannot
// finish (the rename refused, a read-only file) leaves its bytes and nothing
// else behind.
TEST(PrintCanvas, KeepsTheOldPdfWhenTheNewOneCannotReplaceIt) {
    UiApp();
    CNetwork net;
    AddNode(net, "Walk(target)", 100, 100);
    const QString folder = QDir::temp().filePath(QStringLiteral("orvalent-reprint-%1").arg(::getpid()));
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/page.pdf");
    auto writeOld = [&] {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old page");
    };
    auto readBack = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const auto entries = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden); };

    writeOld();
    SetSafeWriteFaultForTesting(SafeWriteFault::rename);
    EXPECT_FALSE(PrintCanvasToPdf(net, path, nullptr));
    EXPECT_EQ(readBack(), QByteArray("old page"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("page.pdf")});

    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_FALSE(PrintCanvasToPdf(net, path, nullptr));
    EXPECT_EQ(readBack(), QByteArray("old page"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("page.pdf")});

    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_TRUE(PrintCanvasToPdf(net, path, nullptr));
    EXPECT_TRUE(readBack().startsWith("%PDF"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("page.pdf")});
    QDir(folder).removeRecursively();
}
