/*
 * Checks how message boxes are answered with nobody there to click: from a recorder's script, by a
 * thread's own handler, or by the default button of the box style. A recorder takes over
 * AfxMessageBox while it lives and keeps the text and caption for the test to read. Handlers
 * outlive the call that sets them, so recorders give way by scope and the thread handler is put
 * back by hand.
 */
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

TEST(MessageBox, RecorderAnswersAsScriptedThenByDefault) {
    CMessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONEXCLAMATION), IDNO);
    // The one scripted answer is used up, so the style decides: the second button of a Yes/No box
    // is No.
    EXPECT_EQ(AfxMessageBox("Again?", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(AfxMessageBox("Format error in DQX file.   "), IDOK);
    ASSERT_EQ(boxes.Messages().size(), 3u);
    EXPECT_EQ(boxes.Messages()[0].text, "Save changes?");
    EXPECT_EQ(boxes.Messages()[0].caption, "Orvalent");
    EXPECT_EQ(boxes.Messages()[2].text, "Format error in DQX file.   ");   // blanks kept
}

TEST(MessageBox, RecordersNestAndRestore) {
    CMessageBoxRecorder outer;
    {
        CMessageBoxRecorder inner;
        AfxMessageBox("inner");
        EXPECT_EQ(inner.Messages().size(), 1u);
    }
    AfxMessageBox("outer");
    ASSERT_EQ(outer.Messages().size(), 1u);
    EXPECT_EQ(outer.Messages()[0].text, "outer");
}

TEST(MessageBox, DefaultAnswers) {
    EXPECT_EQ(MessageBoxDefaultAnswer(MB_OK), IDOK);
    EXPECT_EQ(MessageBoxDefaultAnswer(MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxDefaultAnswer(MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
    EXPECT_EQ(MessageBoxDefaultAnswer(MB_OKCANCEL | MB_DEFBUTTON3), IDOK);   // no third button
    // No handler: stderr and the default.
    EXPECT_EQ(AfxMessageBox("to stderr", MB_RETRYCANCEL), IDRETRY);
}

// A thread's own handler answers on that thread only, and going restores the
// one before; other threads still reach the process-wide handler.
TEST(MessageBox, AThreadsOwnHandlerAnswersForItAlone) {
    CMessageBoxRecorder process;
    std::vector<std::string> kept;
    std::thread worker([&] {
        const MessageBoxHandler previous = SetThreadMessageBoxHandler([&](const CString& text, const CString&, UINT) {
            kept.push_back(text.GetString());
            return IDNO;
        });
        EXPECT_EQ(AfxMessageBox("kept", MB_YESNO), IDNO);
        SetThreadMessageBoxHandler(previous);
        AfxMessageBox("after");
    });
    // Joining before the main thread shows its box keeps the two threads from using the recorder
    // at once and fixes the order: "after", then "main".
    worker.join();
    AfxMessageBox("main");
    EXPECT_EQ(kept, std::vector<std::string>{"kept"});
    ASSERT_EQ(process.Messages().size(), 2u);
    EXPECT_EQ(process.Messages()[0].text, "after");
    EXPECT_EQ(process.Messages()[1].text, "main");
}
