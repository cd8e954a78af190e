#pragma once
// For the started-frame tests of long work (a compile, an export) on a
// generated project, its progress box asked for at once through
// ORVALENT_PROGRESS_AFTER_MS: a watch that finds the box and may press its
// Cancel, and the project's folder file by file.
#include "StartedFrameTest.h"

#include "bench/generator/ProjectGenerator.h"
#include "model/OutputWindow.h"
#include "model/project/ProjectBar.h"
#include "tests/model/ThreadsScope.h"

#include <QAbstractButton>
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// On one thread these compile and export for a quarter of a second or more,
// many times what the watch below needs to press Cancel.
constexpr int kLongWorkBehaviors = 400;

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sets ORVALENT_PROGRESS_AFTER_MS for the scope's life.
class CProgressAfterScope {
public:
    explicit CProgressAfterScope(const char* pszMs) { setenv("ORVALENT_PROGRESS_AFTER_MS", pszMs, 1); }
    ~CProgressAfterScope() { unsetenv("ORVALENT_PROGRESS_AFTER_MS"); }
    CProgressAfterScope(const CProgressAfterScope&) = delete;
    CProgressAfterScope& operator=(const CProgressAfterScope&) = delete;
};

// Looks out for the progress box while the work runs; with bCancel it
// presses the box's Cancel.
class CBoxWatch {
public:
    explicit CBoxWatch(bool bCancel) {
        QObject::connect(&m_timer, &QTimer::timeout, [this, bCancel] {
            auto* pBox = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!pBox || m_bSeen)
                return;
            m_bSeen = true;
            m_strTitle = pBox->windowTitle().toStdString();
            m_nValue = pBox->value();
            m_nMaximum = pBox->maximum();
            if (!bCancel)
                return;
            for (QAbstractButton* pButton : pBox->findChildren<QAbstractButton*>())
                if (pButton->text() == "Cancel")
                    QTest::mouseClick(pButton, Qt::LeftButton);
        });
        m_timer.start(10);
    }

    QTimer m_timer;
    bool m_bSeen = false;
    std::string m_strTitle;
    int m_nValue = -1;
    int m_nMaximum = -1;
};

class LongWorkWindowTest : public StartedFrameTest {
protected:
    // Demo becomes a generated project with its .sim beside it.
    void WriteLargeProject(int32_t nPackagingMode) {
        CProjectBar bar(Program());
        CGeneratedShape shape;
        shape.nBehaviors = kLongWorkBehaviors;
        GenerateProject(bar, shape);
        bar.GetSettings().nPackagingMode = nPackagingMode;
        ASSERT_TRUE(SaveGeneratedProject(bar, Project()));
    }
    // What the user does to start the work, on one thread, the box shown at once.
    template <class Start>
    static void StartLongWork(Start start) {
        const CThreadsScope threads("1");
        const CProgressAfterScope at("0");
        start();
    }
    // Every file of the project's folder: its bytes and its inode (a file
    // replaced by another, even with the same bytes, has a new one).
    std::map<std::string, std::pair<std::string, ino_t>> Folder() const {
        std::map<std::string, std::pair<std::string, ino_t>> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_root / "project")) {
            struct stat info {};
            ::stat(entry.path().c_str(), &info);
            files[entry.path().filename().string()] = {ReadBytes(entry.path()), info.st_ino};
        }
        return files;
    }
    static std::vector<std::string> LastBuildLines(int n) {
        const COutputPage& build = GetBuildPage();
        std::vector<std::string> lines;
        for (int i = std::max(0, build.GetLineCount() - n); i < build.GetLineCount(); ++i)
            lines.push_back(build.GetLine(i).strText.str());
        return lines;
    }
};
