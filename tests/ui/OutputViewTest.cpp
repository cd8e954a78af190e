// The Output pages' view over a page store: it follows the store and hands
// clicks and double-clicks back to it.
#include "ui/frame/OutputView.h"

#include "UiTestSupport.h"

#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

namespace {

struct RecordingTarget : COutputLinkTarget {
    std::vector<CString> globals;
    int nBeeps = 0;
    void Beep() override { ++nBeeps; }
    bool SelectGlobal(const CString& strName) override {
        globals.push_back(strName);
        return true;
    }
    bool SelectConstant(const CString&) override { return true; }
    bool SelectClass(const CString&) override { return true; }
    bool ShowPolymorphism(const COutputNetworkRef&, bool) override { return true; }
    bool SelectParameter(const COutputNetworkRef&, const CString&) override { return true; }
    bool SelectLocal(const COutputNetworkRef&, const CString&) override { return true; }
    void ShowDescriptorsTab() override {}
    bool SelectElement(const COutputLink&, bool) override { return true; }
    bool SelectBinding(const COutputLink&) override { return true; }
    void ClearCanvasSelection() override {}
    bool GetElementTexts(const COutputLink&, COutputElementTexts&) override { return false; }
    bool ReplaceText(const COutputLink&, int, int, const CString&) override { return false; }
};

void AddLines(COutputPage& page, int nLines, const char* pszText) {
    for (int i = 0; i < nLines; ++i)
        page.AddLine(pszText);
}

// The page's last line is in view, on a page with more lines than fit.
bool AtEnd(const CHistoryCtrl& view) {
    const QScrollBar* pBar = view.verticalScrollBar();
    return pBar->maximum() > 0 && pBar->value() == pBar->maximum();
}

TEST(OutputView, FollowsThePageAndItsColours) {
    UiApp();
    COutputPage page("Build");
    CHistoryCtrl view(page);
    QAbstractItemModel* pModel = view.model();
    EXPECT_EQ(pModel->rowCount(), 0);

    page.AddLine("Compiling...");
    page.SetTextColor(COutputPage::kRed);
    COutputLink link;
    link.nKind = kLinkGlobal;
    link.strObject = "Speed";
    page.AddLine("ERROR: bad", link);
    ASSERT_EQ(pModel->rowCount(), 2);
    EXPECT_EQ(pModel->index(1, 0).data().toString(), "ERROR: bad");
    EXPECT_EQ(pModel->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 0));
    EXPECT_EQ(pModel->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));

    // A selected red line is drawn light red on the highlight.
    page.SetSelectedLine(1);
    EXPECT_EQ(pModel->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 64, 64));

    // Full pages keep their last 500 lines.
    AddLines(page, 600, "line");
    EXPECT_EQ(pModel->rowCount(), COutputPage::kMaxLines);
    page.Clear();
    EXPECT_EQ(pModel->rowCount(), 0);
}

// A page gets lines while another tab hides it (the Debug page during a
// session, the Build page under a hidden window): shown, it is at its last line,
// and it goes on following its end until the user scrolls up.
TEST(OutputView, APageFilledWhileHiddenShowsItsLastLineOnceShown) {
    UiApp();
    COutputPage build("Build");
    COutputPage debug("Debug");
    QTabWidget tabs;
    auto* pBuild = new CHistoryCtrl(build);
    auto* pDebug = new CHistoryCtrl(debug);
    tabs.addTab(pBuild, "Build");
    tabs.addTab(pDebug, "Debug");
    tabs.resize(400, 160);
    tabs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    AddLines(debug, 100, "Received eng_step");
    tabs.setCurrentIndex(1);
    const QScrollBar* pBar = pDebug->verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return AtEnd(*pDebug); }));

    debug.AddLine("Received eng_break");
    EXPECT_TRUE(QTest::qWaitFor([&] { return AtEnd(*pDebug); }));

    // Scrolled up, the page stays where the user put it, laid out or not.
    pDebug->verticalScrollBar()->setValue(3);
    debug.AddLine("Received eng_step");
    pDebug->LayOutNow();
    EXPECT_EQ(pBar->value(), 3);
}

// New lines keep the focus frame on the selected line but never scroll to it:
// the page stays at its end, or where the user scrolled it.
TEST(OutputView, ASelectedLineDoesNotMoveThePageWhenLinesCome) {
    UiApp();
    COutputPage page("Build");
    CHistoryCtrl view(page);
    view.resize(400, 160);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    AddLines(page, 100, "Loaded BTN file (v16) [Patrol.btn]");
    page.SetSelectedLine(2);
    const QScrollBar* pBar = view.verticalScrollBar();
    EXPECT_TRUE(QTest::qWaitFor([&] { return AtEnd(view); }));

    page.AddLine("WARNING: unused");
    view.LayOutNow();
    EXPECT_TRUE(AtEnd(view));
    EXPECT_EQ(view.currentIndex().row(), 2);

    view.verticalScrollBar()->setValue(40);
    page.AddLine("WARNING: unused");
    view.LayOutNow();
    EXPECT_EQ(pBar->value(), 40);
    EXPECT_EQ(view.currentIndex().row(), 2);
}

TEST(OutputView, ADoubleClickGoesToTheLinesLink) {
    UiApp();
    COutputPage page("Build");
    RecordingTarget target;
    page.SetLinkTarget(&target);
    CHistoryCtrl view(page);
    view.resize(400, 200);
    view.show();

    page.AddLine("Project loaded.");
    page.SetTextColor(COutputPage::kRed);
    COutputLink link;
    link.nKind = kLinkGlobal;
    link.strObject = "Speed";
    page.AddLine("ERROR: 'Speed' has no type.", link);

    const QRect second = view.visualRect(view.model()->index(1, 0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    EXPECT_EQ(target.globals, (std::vector<CString>{"Speed"}));
    EXPECT_EQ(page.GetSelectedLine(), 1);

    // A line without a link only beeps.
    const QRect first = view.visualRect(view.model()->index(0, 0));
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, first.center());
    EXPECT_EQ(target.nBeeps, 1);
    EXPECT_EQ(target.globals.size(), 1u);
    page.SetLinkTarget(nullptr);
}

}  // namespace

#include <QClipboard>

namespace {

TEST(OutputView, CopyOnAFocusedPageTakesTheSelectedLine) {
    UiApp();
    COutputPage page("Build");
    CHistoryCtrl view(page);
    page.AddLine("first");
    page.AddLine("second");
    QApplication::clipboard()->setText("untouched");
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");   // nothing selected
    page.SetSelectedLine(1);
    EXPECT_EQ(view.currentIndex().row(), 1);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "second\n");
}

}  // namespace
