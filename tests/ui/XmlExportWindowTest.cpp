// Export XML in the started frame on a generated project, its progress box
// asked for at once (ORVALENT_PROGRESS_AFTER_MS=0): Cancel leaves the folder
// as it was, the earlier export included; run to its end the export writes
// what the batch export writes.
#include "LongWorkTestSupport.h"

#include "build_export/Compiler.h"
#include "build_export/XmlExport.h"
#include "ui/frame/Commands.h"

namespace {

TEST_F(LongWorkWindowTest, ACancelledXmlExportLeavesTheFolderAsItWas) {
    WriteLargeProject(kPackageAllInSim);
    StartFrame(true);
    m_frame->SetExportPathChooser([&](const CString&, const CString&, const CString&) {
        return ProjectFile("Demo.xml");
    });
    std::ofstream(m_root / "project" / "Demo.xml") << "<project>\n</project>\n";   // an earlier export
    const auto before = Folder();

    CMessageBoxRecorder messages;
    CBoxWatch watch(true);
    StartLongWork([&] { m_frame->ExecuteCommand(ID_EXPORT_XML); });
    ASSERT_TRUE(watch.m_bSeen);
    EXPECT_EQ(watch.m_strTitle, "Export XML");
    EXPECT_EQ(watch.m_nMaximum, kLongWorkBehaviors);
    EXPECT_EQ(Folder(), before);   // no temporary file either
    EXPECT_TRUE(messages.Messages().empty()) << ::testing::PrintToString(MessageTexts(messages));
}

TEST_F(LongWorkWindowTest, AnXmlExportRunToItsEndWritesWhatTheBatchExportWrites) {
    WriteLargeProject(kPackageAllInSim);
    StartFrame(true);
    m_frame->SetExportPathChooser([&](const CString&, const CString&, const CString&) {
        return ProjectFile("Demo.xml");
    });
    CMessageBoxRecorder messages;
    CBoxWatch watch(false);
    StartLongWork([&] { m_frame->ExecuteCommand(ID_EXPORT_XML); });
    EXPECT_TRUE(watch.m_bSeen);

    CProjectBar batch(Program());
    ASSERT_TRUE(batch.OpenProject(Project()));
    ASSERT_TRUE(ExportXml(batch, ProjectFile("Batch.xml")));
    const std::string xml = ReadBytes(m_root / "project" / "Demo.xml");
    EXPECT_GT(xml.size(), 100000u);
    EXPECT_TRUE(xml == ReadBytes(m_root / "project" / "Batch.xml"));
}

}  // namespace
