// The HTML documentation of a generated project, drawn on the load threads,
// is the documentation one thread writes: the same files with the same bytes
// and the same error lines in the same order. A cancelled export leaves the
// folder as it was.
#include "bench/generator/ProjectGenerator.h"
#include "build_export/HtmlExport.h"
#include "build_export/picture/JpegWriter.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/canvas/ViewState.h"
#include "model/decl/Catalog.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/qt/OffscreenGui.h"
#include "tests/model/ProjectTestSupport.h"
#include "tests/model/ThreadsScope.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

// Every entry of the folder, hidden ones included: a folder holds its name only.
std::map<std::string, std::string> FolderContents(const CString& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : std::filesystem::directory_iterator(folder.GetString()))
        contents[entry.path().filename().string()] =
            entry.is_regular_file() ? projtest::ReadFile(CString(entry.path().string())) : std::string("<folder>");
    return contents;
}

class HtmlGenerated : public ::testing::Test {
protected:
    // A project of its own for each export, so that each lays its canvases out.
    std::unique_ptr<CProjectBar> MakeProject() {
        auto pBar = std::make_unique<CProjectBar>(m_temp.MakeDir("program"));
        CGeneratedShape shape;
        shape.nBehaviors = 14;
        shape.nElementsEach = 30;
        shape.nDeclarations = 10;
        shape.nGlobals = 8;
        GenerateProject(*pBar, shape);
        return pBar;
    }

    CMessageBoxRecorder m_boxes;
    COffscreenGuiScope m_gui;
    projtest::CTempDir m_temp;
};

// Pictures drawn as the export draws them, but two of them fail: their
// errors are written on whichever thread draws them.
class CFailingPictures final : public CCanvasPictureWriter {
public:
    bool CanvasToJpeg(const CString& strPath, CNetwork& network, CString& strError) override {
        const CString strName = PathFileName(strPath);
        if (strName == "1Behavior3.jpg" || strName == "2Behavior7.jpg") {
            strError = "Cannot write picture " + strName;
            return false;
        }
        return m_pictures.CanvasToJpeg(strPath, network, strError);
    }
    bool CanDrawSideBySide() const override { return true; }

private:
    const CCanvasEnvironment m_environment;
    CEnvironmentPictures m_pictures{m_environment};
};

TEST_F(HtmlGenerated, ManyThreadsWriteWhatOneThreadWrites) {
    struct Run {
        std::map<std::string, std::string> files;
        std::vector<CString> errors;
    };
    auto exportWith = [&](const char* pszThreads, const std::string& label) {
        const CThreadsScope threads(pszThreads);
        std::unique_ptr<CProjectBar> pBar = MakeProject();
        const CString folder = m_temp.MakeDir(label);
        CFailingPictures pictures;
        CHtmlExport html(*pBar, PathJoin(folder, "Doc.html"), "Doc", pictures);
        html.Begin();
        html.WritePages();
        const CHtmlExportResult result = html.End();
        EXPECT_EQ(result.nPictureFailures, 2);
        Run run{FolderContents(folder), {}};
        for (CString strError : result.errors) {
            strError.Replace(folder.GetString(), "<folder>");
            run.errors.push_back(strError);
        }
        return run;
    };
    const Run single = exportWith("1", "one");
    // In the main page's order.
    const char* const expected[] = {"1Behavior3.jpg", "2Behavior7.jpg"};
    ASSERT_EQ(single.errors.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NE(single.errors[i].Find(expected[i]), -1) << single.errors[i].str();
    EXPECT_EQ(single.files.count("1Behavior3.jpg"), 0u);
    EXPECT_GT(single.files.size(), 30u);   // pages and pictures
    for (const char* pszThreads : {"3", static_cast<const char*>(nullptr)}) {
        const Run many = exportWith(pszThreads, pszThreads ? "three" : "cores");
        EXPECT_EQ(many.errors, single.errors);
        EXPECT_TRUE(many.files == single.files) << "the files differ on " << (pszThreads ? pszThreads : "every core");
    }
}

// A writer that asks the export to stop once it has drawn a few pictures.
class CCancellingPictures final : public CCanvasPictureWriter {
public:
    CCancellingPictures(CHtmlExportProgress& progress, int nAfter) : m_progress(progress), m_nAfter(nAfter) {}
    bool CanvasToJpeg(const CString& strPath, CNetwork& network, CString& strError) override {
        if (++m_nDrawn >= m_nAfter)
            m_progress.bCancel = true;
        return m_pictures.CanvasToJpeg(strPath, network, strError);
    }
    bool CanDrawSideBySide() const override { return true; }

private:
    const CCanvasEnvironment m_environment;
    CEnvironmentPictures m_pictures{m_environment};
    CHtmlExportProgress& m_progress;
    int m_nAfter;
    std::atomic<int> m_nDrawn{0};
};

TEST_F(HtmlGenerated, ACancelledExportLeavesTheFolderAsItWas) {
    std::unique_ptr<CProjectBar> pBar = MakeProject();
    const CString folder = m_temp.MakeDir("doc");
    const CString strPage = PathJoin(folder, "Doc.html");
    for (const bool bEarlier : {false, true}) {
        SCOPED_TRACE(bEarlier ? "over an earlier export" : "into an empty folder");
        if (bEarlier) {
            ASSERT_TRUE(ExportHtmlWithPictures(*pBar, strPage, "Doc", CCanvasEnvironment()).IsOk());
            GetBehaviorComposite(pBar->GetCatalog()).GetBehavior(2)->SetDescription("changed since");
        }
        const auto before = FolderContents(folder);
        CHtmlExportProgress progress;
        CCancellingPictures pictures(progress, 3);
        CHtmlExport html(*pBar, strPage, "Doc", pictures);
        html.Begin();
        html.WritePages(&progress);
        EXPECT_TRUE(progress.bCancel);
        EXPECT_LT(progress.nDone, html.GetPageCount());
        html.End(true);
        EXPECT_TRUE(FolderContents(folder) == before);
    }
}

}  // namespace
