#pragma once
// A saved project opened in the main frame as the program builds it. Tests drive
// the frame with real events and close it without saving.
#include "UiTestSupport.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "ui/frame/MainFrame.h"

#include <QSize>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

// The texts of the message boxes shown, in order.
inline std::vector<std::string> MessageTexts(const CMessageBoxRecorder& boxes) {
    std::vector<std::string> texts;
    for (const auto& m : boxes.Messages())
        texts.push_back(m.text.str());
    return texts;
}

class StartedFrameTest : public SavedProjectTest {
protected:
    // Builds the frame, opens the project and shows the window (at the size
    // given, else its own); with bActive it also waits until the window takes
    // the keyboard (shortcuts need that).
    void StartFrame(bool bActive = false, QSize size = QSize()) {
        m_frame = CreateMainFrame(Program(), m_profile, Project());
        ASSERT_TRUE(m_frame->StartWith(Project()));
        if (size.isValid())
            m_frame->resize(size);
        m_frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get()));
        if (bActive) {
            m_frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        }
    }
    void TearDown() override {
        if (m_frame) {
            CMessageBoxRecorder messages;
            messages.Answer(IDNO);   // "Save changes?": no
            m_frame->close();
            m_frame.reset();
        }
        SavedProjectTest::TearDown();
    }

    CMemoryProfile m_profile;
    std::unique_ptr<CMainFrame> m_frame;
};
