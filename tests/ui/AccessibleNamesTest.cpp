// What a screen reader hears: every input field, combo, tree, list and the canvas
// of the started editor, and of each dialog its commands open, has a name.
#include "ui/frame/MainFrame.h"

#include "ModalDriver.h"
#include "StartedFrameTest.h"
#include "model/canvas/DebugMode.h"
#include "model/canvas/Network.h"
#include "platform/MessageBox.h"
#include "ui/canvas/GraphView.h"
#include "ui/frame/Commands.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

namespace {

bool IsField(const QWidget* pWidget) {
    if (qobject_cast<const QLineEdit*>(pWidget))
        return !qobject_cast<const QComboBox*>(pWidget->parentWidget()) &&
               !qobject_cast<const QAbstractSpinBox*>(pWidget->parentWidget());
    return qobject_cast<const QComboBox*>(pWidget) || qobject_cast<const QAbstractSpinBox*>(pWidget) ||
           qobject_cast<const QAbstractScrollArea*>(pWidget);
}

std::string Describe(const QWidget* pWidget) {
    std::string text = pWidget->metaObject()->className();
    if (!pWidget->objectName().isEmpty())
        text += " '" + pWidget->objectName().toStdString() + "'";
    for (const QWidget* p = pWidget->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty()) {
            text += " in " + p->objectName().toStdString();
            break;
        }
    return text;
}

// The focusable fields shown in the window that a screen reader finds no name for.
std::vector<std::string> UnnamedFields(QWidget* pRoot) {
    std::vector<std::string> unnamed;
    for (QWidget* pWidget : pRoot->findChildren<QWidget*>()) {
        if (!pWidget->isVisibleTo(pRoot) || pWidget->focusPolicy() == Qt::NoFocus || !IsField(pWidget))
            continue;
        QAccessibleInterface* pAccessible = QAccessible::queryAccessibleInterface(pWidget);
        if (!pAccessible || pAccessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.push_back(Describe(pWidget));
    }
    return unnamed;
}

class AccessibleNamesTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        SetDebugModeFlag(false);
        StartFrame(true);
    }
};

TEST_F(AccessibleNamesTest, TheStartedFrameNamesEveryField) {
    EXPECT_EQ(UnnamedFields(m_frame.get()), std::vector<std::string>{});
}

TEST_F(AccessibleNamesTest, EveryDialogNamesEveryField) {
    const UINT dialogs[] = {ID_NEW_ACTION,  ID_NEW_GLOBAL,    ID_NEW_LOCAL,          ID_PROJECT_SETTINGS,
                            ID_EDIT_FIND,   ID_EDIT_REPLACE,  ID_CANVAS_SIZE,
                            ID_TIP_OF_THE_DAY, ID_APP_ABOUT,  ID_EXPORT_SKELETON, ID_EXPRESSION,
                            ID_BINDINGS};
    // The expression and bindings dialogs edit the selected rectangle.
    CGraphView* pView = m_frame->GetActiveGraphView();
    pView->ShowObject(pView->GetNetwork()->Elements().GetChild(0), true, false);
    CMessageBoxRecorder messages;
    messages.Answer(IDOK);
    for (const UINT nId : dialogs) {
        SCOPED_TRACE(nId);
        std::vector<std::string> unnamed;
        QString title;
        CModalDriver driver([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QDialog*>(pModal);
            if (!pDialog || !title.isEmpty())
                return;
            title = pDialog->windowTitle();
            unnamed = UnnamedFields(pDialog);
            CModalDriver::QueueAfter(pDialog, [pDialog] { pDialog->reject(); });
        });
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        m_frame->GetActiveGraphView()->setFocus();
        m_frame->UpdateCommandUI();
        QAction* pAction = m_frame->GetAction(nId);
        ASSERT_TRUE(pAction && pAction->isEnabled());
        pAction->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }));
        EXPECT_EQ(unnamed, std::vector<std::string>{}) << title.toStdString();
    }
}

}  // namespace
