// The HTML export of the started frame on a project whose pictures take a
// while: its progress box shows, counts the pages, and Cancel leaves the
// project's folder as it was.
#include "StartedFrameTest.h"

#include "bench/generator/ProjectGenerator.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "tests/model/ThreadsScope.h"
#include "ui/frame/Commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

#include <filesystem>
#include <map>
#include <string>

namespace {

class HtmlExportWindowTest : public StartedFrameTest {
protected:
    std::map<std::string, std::uintmax_t> ProjectFolder() const {
        std::map<std::string, std::uintmax_t> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_root / "project"))
            files[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
        return files;
    }
};

TEST_F(HtmlExportWindowTest, AProgressBoxOffersCancelAndCancelWritesNothing) {
    StartFrame();
    // Sixty large canvases, drawn on one thread: well past half a second.
    CBehaviorComposite& behaviors = GetBehaviorComposite(m_frame->GetProjectBar().GetCatalog());
    CGeneratedCounts counts;
    for (int i = 0; i < 60; ++i) {
        std::unique_ptr<CBehavior> pLarge = GenerateCanvasBehavior(400, 20, i, counts);
        pLarge->SetName(CString("Large" + std::to_string(i)));
        behaviors.AddBehavior(std::move(pLarge));
    }
    const auto before = ProjectFolder();
    m_frame->SetExportPathChooser([&](const CString&, const CString&, const CString&) {
        return ProjectFile("Demo.html");
    });

    QProgressDialog* pSeen = nullptr;
    int nValue = -1, nMaximum = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* pBox = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!pBox || pSeen)
            return;
        pSeen = pBox;
        nValue = pBox->value();
        nMaximum = pBox->maximum();
        EXPECT_EQ(pBox->windowTitle(), "Export HTML Documentation");
        EXPECT_EQ(pBox->labelText(), "Exporting the HTML documentation...");
        for (QAbstractButton* pButton : pBox->findChildren<QAbstractButton*>())
            if (pButton->text() == "Cancel")
                QTest::mouseClick(pButton, Qt::LeftButton);
    });
    watch.start(10);
    CMessageBoxRecorder messages;
    const CThreadsScope threads("1");
    QElapsedTimer clock;
    clock.start();
    m_frame->ExecuteCommand(ID_EXPORT_HTML);
    watch.stop();
    ASSERT_NE(pSeen, nullptr) << "no progress box in " << clock.elapsed() << " ms";
    EXPECT_EQ(nMaximum, 62);   // a page for each canvas: Main, Patrol and the sixty
    EXPECT_GE(nValue, 0);
    EXPECT_LT(nValue, nMaximum);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(ProjectFolder(), before);
}

}  // namespace
