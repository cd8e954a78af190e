#include "platform/MessageBox.h"

#include <gtest/gtest.h>

TEST(MessageBox, RecorderAnswersAsScriptedThenByDefault) {
    CMessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    EXPECT_EQ(AfxMessageBox("Save changes?", MB_YESNOCANCEL | MB_ICONEXCLAMATION), IDNO);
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
