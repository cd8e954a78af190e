// The small windows of the started editor: the About box shows the program's
// image and room for its whole caption, the tip dialog its picture, and the
// Open dialog starts in the open project's folder.
#include "ui/frame/MainFrame.h"

#include "ModalDriver.h"
#include "StartedFrameTest.h"
#include "platform/MessageBox.h"
#include "ui/frame/CommandIcons.h"
#include "ui/frame/Commands.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <filesystem>

namespace {

class SmallWindowsTest : public StartedFrameTest {
protected:
    void SetUp() override {
        SavedProjectTest::SetUp();
        StartFrame(true);
    }
    // Runs the command and hands its modal window to inspect, then closes it.
    void WithDialogOf(UINT nId, const std::function<void(QDialog&)>& inspect) {
        bool bSeen = false;
        CModalDriver driver([&](QWidget* pModal) {
            auto* pDialog = qobject_cast<QDialog*>(pModal);
            if (!pDialog || bSeen)
                return;
            bSeen = true;
            CModalDriver::QueueAfter(pDialog, [&, pDialog] {
                inspect(*pDialog);
                pDialog->reject();
            });
        });
        m_frame->UpdateCommandUI();
        m_frame->GetAction(nId)->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return bSeen; }));
    }
};

TEST_F(SmallWindowsTest, TheAboutBoxShowsTheProgramsImageAndItsWholeCaption) {
    WithDialogOf(ID_APP_ABOUT, [](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "About Orvalent");
        auto* pImage = dialog.findChild<QLabel*>("AboutImage");
        ASSERT_NE(pImage, nullptr);
        EXPECT_EQ(pImage->pixmap().toImage(), ProgramIcon().pixmap(32, 32).toImage());
        EXPECT_GT(dialog.width(), QFontMetrics(dialog.font()).horizontalAdvance(dialog.windowTitle()) + 100);
    });
}

TEST_F(SmallWindowsTest, TheTipDialogPaintsItsPicture) {
    WithDialogOf(ID_TIP_OF_THE_DAY, [](QDialog& dialog) {
        QWidget* pHeading = dialog.findChild<QWidget*>("heading");
        ASSERT_NE(pHeading, nullptr);
        const QImage image = dialog.grab(QRect(pHeading->geometry().topLeft(), QSize(40, 40))).toImage();
        int nYellow = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                nYellow += c.red() > 200 && c.green() > 180 && c.blue() < 140 ? 1 : 0;
            }
        EXPECT_GT(nYellow, 40) << "the bulb's glass";
    });
}

TEST_F(SmallWindowsTest, OpenStartsInTheProjectsFolder) {
    WithDialogOf(ID_FILE_OPEN, [this](QDialog& dialog) {
        auto* pFiles = qobject_cast<QFileDialog*>(&dialog);
        ASSERT_NE(pFiles, nullptr);
        EXPECT_EQ(std::filesystem::canonical(pFiles->directory().absolutePath().toStdString()),
                  std::filesystem::canonical(m_root / "project"));
    });
}

}  // namespace
