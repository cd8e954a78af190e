#include "ui/frame/LockIndicators.h"

#include "UiTestSupport.h"

#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Collects the label texts of the lock panes, so that the test can compare all three at once after
// each change of lock state.
QStringList PaneTexts(const CLockIndicators& panes) {
    QStringList texts;
    for (const QLabel* pLabel : panes.findChildren<QLabel*>())
        texts << pLabel->text();
    return texts;
}

TEST(LockIndicators, ShowTheLocksThatAreOn) {
    UiApp();
    CLockIndicators panes;
    EXPECT_EQ(PaneTexts(panes), QStringList({"", "", ""}));   // offscreen: nothing to tell
    EXPECT_FALSE(ReadLockKeys().has_value());
    panes.Show({true, false, true});
    EXPECT_EQ(PaneTexts(panes), QStringList({"CAP", "", "SCRL"}));
    // Each call replaces the whole state: CAP and SCRL go blank as NUM appears.
    panes.Show({false, true, false});
    EXPECT_EQ(PaneTexts(panes), QStringList({"", "NUM", ""}));
}

}  // namespace
