// Canvas pictures: drawn offscreen, written with libjpeg and read back with it.
#include "../CompileFixture.h"

#include "build_export/HtmlExport.h"
#include "build_export/picture/JpegWriter.h"
#include "model/project/ProjectBar.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/Text.h"
#include "model/canvas/ViewState.h"
#include "model/decl/Binding.h"
#include "platform/qt/OffscreenGui.h"
#include "platform/qt/OffscreenImage.h"
#include "platform/qt/PainterDC.h"

#include <QImage>
#include <QPainter>
#include <QtGlobal>

#include <csetjmp>
#include <functional>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

// Checks canvas pictures from the pixel conversions up to the finished file. Written files are
// read back through libjpeg into CDecoded, whose pixels are compared with a tolerance because JPEG
// is lossy. Further tests draw canvases built by the fixture and look at picture size, label
// layout, selection and the state of the painter. The last part draws on an image larger than the
// picture bounds and counts the pixels that fall outside them. Qt drawing needs a
// COffscreenGuiScope where a test opens one itself.
struct CDecoded {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<uint8_t> rgb;
    // Empty after a successful decode; the size and pixels mean something only then.
    std::string error;

    COffscreenImage::CRgb At(int x, int y) const {
        // Rows are stored top to bottom without padding, three bytes per pixel: at width 40 the
        // pixel (2, 2) starts at byte (2 * 40 + 2) * 3 = 246. There is no range check, so x and y
        // must lie inside the picture.
        const size_t i = (size_t(y) * size_t(nWidth) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

// The libjpeg part must stay the first member: the error handler receives a pointer to it and
// casts that to the whole struct.
struct CDecodeError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg requires that this handler does not return. The jump lands in the setjmp of DecodeInto,
// which must still be running.
void DecodeErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<CDecodeError*>(cinfo->err)->jump, 1); }

// The file as libjpeg reads it, as RGB.
bool DecodeInto(FILE* pFile, CDecoded& out) {
    jpeg_decompress_struct cinfo;
    // Zeroed first, so that the cleanup after a jump can destroy the struct even if creating it
    // failed.
    std::memset(&cinfo, 0, sizeof cinfo);
    CDecodeError err;
    cinfo.err = jpeg_std_error(&err.pub);
    // Set after jpeg_std_error, which fills in every handler and would overwrite this one.
    err.pub.error_exit = DecodeErrorExit;
    // Returns 0 when first reached and 1 after a jump. It has to come before the first libjpeg
    // call that can fail, or the handler would jump through an unset buffer.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, pFile);
    jpeg_read_header(&cinfo, TRUE);
    // Has to stand between reading the header, which sets the default output format, and starting
    // the decompression, which uses it. A grey picture is thereby also delivered as three bytes
    // per pixel.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The output size is fixed by jpeg_start_decompress, so it is read only after that call.
    out.nWidth = int(cinfo.output_width);
    out.nHeight = int(cinfo.output_height);
    out.rgb.resize(size_t(out.nWidth) * size_t(out.nHeight) * 3);
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and moves the
    // row pointer on. All rows must be read before jpeg_finish_decompress, which otherwise reports
    // an error.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.rgb.data() + size_t(cinfo.output_scanline) * size_t(out.nWidth) * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Tells a file that cannot be opened from one that libjpeg rejects, and closes the file in both
// outcomes of the decoding.
CDecoded Decode(const std::string& path) {
    CDecoded out;
    FILE* pFile = std::fopen(path.c_str(), "rb");
    if (!pFile) {
        out.error = "missing";
        return out;
    }
    if (!DecodeInto(pFile, out))
        out.error = "not a JPEG";
    std::fclose(pFile);
    return out;
}

// Quality 100 still rounds a little.
bool Near(COffscreenImage::CRgb a, COffscreenImage::CRgb b) {
    // Allows a difference of 8 in each channel separately, so red 247 still counts as 255.
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}
constexpr COffscreenImage::CRgb kWhite{255, 255, 255};

class JpegWriterTest : public CompileFixture {};

// Each colour has five bits, red highest and blue lowest. A value v between the ends becomes 8 v +
// 8, so 1 gives 16, 15 gives 128 and 30 gives 248. The ends are exceptions: 0 stays 0, and 31
// gives 255 where the formula would give 256.
TEST(JpegRows, Rgb555SpansTheFullRange) {
    struct Case {
        uint16_t pixel;
        COffscreenImage::CRgb rgb;
    } cases[] = {
        {0x0000, {0, 0, 0}},
        {0x7FFF, {255, 255, 255}},
        {0x7C00, {255, 0, 0}},
        {0x0001, {0, 0, 16}},          // 8 v + 8
        {0x03E0 & (15 << 5), {0, 128, 0}},
        {0x001E, {0, 0, 248}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixel);
        EXPECT_EQ(COffscreenImage::Rgb555ToRgb(c.pixel), c.rgb);
    }
}

// Fills images of four depths with one colour of three different channel values, so that swapped
// channels show up.
TEST(JpegRows, EachImageFormatGivesRedGreenBlue) {
    const QRgb colour = qRgb(200, 100, 50);
    QImage rgb32(3, 2, QImage::Format_RGB32);
    rgb32.fill(colour);
    QImage indexed(3, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), colour});
    // For the images with a colour table the fill value is an index, here of the second entry.
    indexed.fill(1);
    QImage mono(9, 2, QImage::Format_Mono);   // nine pixels: two bytes per row
    mono.setColorTable({qRgb(0, 0, 0), colour});
    mono.fill(1);
    struct Case {
        const char* name;
        QImage image;
    } cases[] = {
        {"32-bit", rgb32},
        {"24-bit", rgb32.convertToFormat(QImage::Format_BGR888)},
        {"indexed", indexed},
        {"1-bit", mono},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rows;
        CString strError;
        ASSERT_TRUE(COffscreenImage::DibToRgbRows(c.image, rows, strError));
        // The output is packed, while QImage pads its rows to four bytes: a 24-bit row of three
        // pixels takes 12 bytes there but 9 here, so 3 x 2 pixels give 18 bytes.
        ASSERT_EQ(rows.size(), size_t(c.image.width() * c.image.height() * 3));
        // The last pixel is the one that goes wrong when row padding is copied along or, in the
        // 1-bit image, the second byte of a row is not read.
        EXPECT_EQ(rows[rows.size() - 3], 200);
        EXPECT_EQ(rows[rows.size() - 2], 100);
        EXPECT_EQ(rows[rows.size() - 1], 50);
    }
    // Red in the top row's first pixel comes out first: rows run top to bottom.
    QImage twoRows(1, 2, QImage::Format_RGB32);
    twoRows.setPixel(0, 0, qRgb(255, 0, 0));
    twoRows.setPixel(0, 1, qRgb(0, 0, 255));
    std::vector<uint8_t> rows;
    CString strError;
    ASSERT_TRUE(COffscreenImage::DibToRgbRows(twoRows, rows, strError));
    EXPECT_EQ(rows, (std::vector<uint8_t>{255, 0, 0, 0, 0, 255}));

    // An unsupported depth and a null image are both refused, each with its own message.
    EXPECT_FALSE(COffscreenImage::DibToRgbRows(QImage(2, 2, QImage::Format_RGB16), rows, strError));
    EXPECT_EQ(strError, "Invalid bitmap bit count");
    EXPECT_FALSE(COffscreenImage::DibToRgbRows(QImage(), rows, strError));
    EXPECT_EQ(strError, "Invalid input data");
}

// The left half is red and the right half white. The samples sit near opposite corners, well away
// from the edge at x = 20, where JPEG compression mixes the two colours.
TEST_F(JpegWriterTest, WrittenPictureReadsBack) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    CString strError;
    ASSERT_TRUE(COffscreenImage::WriteJpeg(image, 100, CString(Path("a.jpg")), strError)) << strError.str();
    EXPECT_TRUE(strError.IsEmpty());
    const CDecoded decoded = Decode(Path("a.jpg"));
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.nWidth, 40);
    EXPECT_EQ(decoded.nHeight, 20);
    EXPECT_TRUE(Near(decoded.At(2, 2), (COffscreenImage::CRgb{255, 0, 0})));
    EXPECT_TRUE(Near(decoded.At(37, 17), kWhite));
    // Only the picture is left in the folder, no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(JpegWriterTest, FailedWritesReportAndKeepTheOldPicture) {
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::white);
    CString strError;
    ASSERT_TRUE(COffscreenImage::WriteJpeg(small, 100, CString(Path("old.jpg")), strError));
    // The bytes are kept so that a failed write to the same path can be shown to have changed
    // nothing.
    const std::string before = ReadFile(Path("old.jpg"));

    // Wider than libjpeg writes: its error comes back instead of ending the process.
    QImage wide(JPEG_MAX_DIMENSION + 1, 1, QImage::Format_RGB32);
    wide.fill(Qt::white);
    // Aims at the existing picture on purpose: the failure must leave its bytes alone and no
    // second file in the folder.
    EXPECT_FALSE(COffscreenImage::WriteJpeg(wide, 100, CString(Path("old.jpg")), strError));
    EXPECT_EQ(strError, "Maximum supported image dimension is 65500 pixels");
    EXPECT_EQ(ReadFile(Path("old.jpg")), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1);

    // A write-protected picture stays as it is.
    ASSERT_TRUE(COffscreenImage::WriteJpeg(small, 100, CString(Path("locked.jpg")), strError));
    // Leaves only the owner's read bit, so the file can still be read for the comparison but not
    // opened for writing.
    std::filesystem::permissions(Path("locked.jpg"), std::filesystem::perms::owner_read);
    const std::string locked = ReadFile(Path("locked.jpg"));

    struct Case {
        const char* name;
        int quality;
        std::string path;
        std::string error;
    } cases[] = {
        {"quality", 101, Path("q.jpg"), "Invalid input data"},
        {"no path", 100, "", "Invalid input data"},
        {"missing folder", 100, Path("missing/a.jpg"), "Cannot open " + Path("missing/a.jpg")},
        {"read-only", 100, Path("locked.jpg"), "Cannot open " + Path("locked.jpg")},
    };
    // strError is shared by all cases, so each failure has to replace the message of the one
    // before. Quality 101 is just above the 100 used elsewhere.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(COffscreenImage::WriteJpeg(small, c.quality, CString(c.path), strError));
        EXPECT_EQ(strError.str(), c.error);
    }
    EXPECT_EQ(ReadFile(Path("locked.jpg")), locked);
}

// Without elements there is nothing to measure, yet the picture must still be a valid JPEG; it
// comes out as 2 x 2 white pixels.
TEST_F(JpegWriterTest, EmptyCanvasIsTwoByTwoWhite) {
    CBehavior* pPatrol = AddBehavior("Patrol");
    CNetwork* pNetwork = AddPoly(pPatrol, {});
    CJpegWriter writer;
    CString strError;
    ASSERT_TRUE(writer.CanvasToJpeg(CString(Path("1Patrol.jpg")), *pNetwork, strError)) << strError.str();
    const CDecoded decoded = Decode(Path("1Patrol.jpg"));
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.nWidth, 2);
    EXPECT_EQ(decoded.nHeight, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_TRUE(Near(decoded.At(x, y), kWhite));
}

// The picture lays labels out in the environment it is drawn with (the exporting
// frame's or the batch run's), whatever layout an earlier drawing left.
TEST_F(JpegWriterTest, PictureLabelsFollowTheEnvironmentTheyAreDrawnWith) {
    COffscreenGuiScope gui;
    ASSERT_TRUE(gui.IsReady());
    CBehavior* pPatrol = AddBehavior("Patrol");
    CNetwork* pNetwork = AddPoly(pPatrol, {});
    CNode* pNode = AddNode(pNetwork, "Walk");
    CVariable count;
    count.SetName("count");
    pNode->m_bindings.Add(std::make_unique<CBinding>(count, "", "count + 1"));
    // Full, short and full again: each pass finds the label left by the one before, so a label
    // that was kept instead of laid out anew fails the second or the third pass.
    for (const bool bFull : {true, false, true}) {
        SCOPED_TRACE(bFull ? "full bindings" : "short bindings");
        CCanvasEnvironment environment;
        environment.bFullBindings = bFull;
        COffscreenImage picture;
        CString strError;
        ASSERT_TRUE(CJpegWriter::DrawCanvas(*pNetwork, picture, &environment, strError)) << strError.str();
        // Drawing leaves the label text in m_strDisplay. The bound expression may appear only with
        // full bindings, whereas the variable name is expected either way.
        EXPECT_EQ(pNode->m_strDisplay.Find("count + 1") >= 0, bFull) << pNode->m_strDisplay.str();
        EXPECT_GE(pNode->m_strDisplay.Find("[count"), 0) << pNode->m_strDisplay.str();
    }
}

TEST_F(JpegWriterTest, CanvasPictureShowsItsBounds) {
    CBehavior* pPatrol = AddBehavior("Patrol");
    CNetwork* pNetwork = AddPoly(pPatrol, {});
    CNode* pNode = AddNode(pNetwork, "Walk");
    pNode->m_rect = CRect(200, 100, 300, 150);
    CCondition* pCondition = AddCondition(pNetwork, "Ready");
    pCondition->m_rect = CRect(400, 100, 460, 140);
    Connect(pNetwork, pNode, pCondition);
    // Selected before the export, so that the check at the end can tell whether drawing the
    // picture dropped the user's selection.
    pNode->m_bSelected = true;

    CJpegWriter writer;
    CString strError;
    ASSERT_TRUE(writer.CanvasToJpeg(CString(Path("p.jpg")), *pNetwork, strError)) << strError.str();
    // The file's size must equal these bounds exactly.
    const CRect bounds = GetPictureBounds(*pNetwork);
    const CDecoded decoded = Decode(Path("p.jpg"));
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.nWidth, bounds.Width());
    EXPECT_EQ(decoded.nHeight, bounds.Height());
    // Something is drawn on the white, and the user's selection is kept.
    int nDark = 0;
    // Counts pixels with a red value below 128, which leaves out the white ground and its slight
    // JPEG noise; more than 50 means that outlines or text were really drawn.
    for (int y = 0; y < decoded.nHeight; ++y)
        for (int x = 0; x < decoded.nWidth; ++x)
            nDark += decoded.At(x, y).r < 128 ? 1 : 0;
    EXPECT_GT(nDark, 50);
    EXPECT_TRUE(pNode->m_bSelected);
}

TEST_F(JpegWriterTest, ProjectDocumentationWithPictures) {
    CProjectBar bar{CString(m_dir)};
    // A new project already has the behaviour Main, which is where 1Main.html and 1Main.jpg come
    // from.
    bar.NewProject();
    const CHtmlExportResult result = ExportHtmlWithPictures(bar, CString(Path("doc.html")), "Demo", CCanvasEnvironment());
    EXPECT_TRUE(result.IsOk()) << ::testing::PrintToString(result.errors);
    EXPECT_EQ(bar.GetHtmlPath(), CString(Path("doc.html")));
    EXPECT_TRUE(Exists(Path("doc.html")));
    EXPECT_TRUE(Exists(Path("1Main.html")));
    EXPECT_EQ(Decode(Path("1Main.jpg")).error, "");
}

// Qt's warnings while the scope lives.
class CQtWarnings {
public:
    // A Qt message handler is a plain function without a context argument, so it finds the object
    // through the static pointer. For that reason only one such scope may live at a time.
    CQtWarnings() { s_pActive = this, m_previous = qInstallMessageHandler(&Handler); }
    // The earlier handler is put back before the pointer is cleared, so later messages no longer
    // come here.
    ~CQtWarnings() { qInstallMessageHandler(m_previous), s_pActive = nullptr; }
    std::vector<std::string> m_messages;

private:
    static void Handler(QtMsgType type, const QMessageLogContext&, const QString& text) {
        // Keeps warnings and the graver kinds; debug and info messages are dropped.
        if (s_pActive && type != QtDebugMsg && type != QtInfoMsg)
            s_pActive->m_messages.push_back(text.toStdString());
    }
    static inline CQtWarnings* s_pActive = nullptr;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(JpegWriterTest, DrawingACanvasLeavesThePainterBalanced) {
    // Every kind of drawable, some selected, drawn on a painter the caller keeps
    // using afterwards, as the canvas view does.
    CBehavior* pPatrol = AddBehavior("Patrol");
    CNetwork* pNetwork = AddPoly(pPatrol, {});
    CNode* pNode = AddNode(pNetwork, "Walk");
    pNode->m_rect = CRect(20, 20, 120, 60);
    CCondition* pCondition = AddCondition(pNetwork, "Ready");
    pCondition->m_rect = CRect(200, 20, 260, 60);
    CMultiNode* pCompound = AddCompound(pNetwork, {"n = 1", "Walk", "m = 2"});
    pCompound->m_rect = CRect(20, 120, 140, 200);
    Connect(pNetwork, pNode, pCondition)->m_bSelected = true;
    Connect(pNetwork, pCondition, pCompound);
    auto pText = std::make_unique<CText>();
    pText->m_rect = CRect(300, 20, 400, 95);
    pText->m_strText = "A note that wraps over more than one line of the box";
    pText->m_bSelected = true;
    pNetwork->AddText(std::move(pText));
    auto pFrame = std::make_unique<CSubBehavior>();
    pFrame->m_members = {pNode, pCondition};
    // Called once the members are set, since the frame's rectangle is derived from them.
    pFrame->UpdateBounds();
    pFrame->m_bSelected = true;
    // The link runs both ways, from the frame to its members and back. The raw pointer is taken
    // before the move below, which empties pFrame but leaves the frame at the same address.
    pNode->m_pOwnerFrame = pFrame.get();
    pCondition->m_pOwnerFrame = pFrame.get();
    pNetwork->AddSubBehavior(std::move(pFrame));
    pNode->m_bSelected = true;

    COffscreenGuiScope gui;
    ASSERT_TRUE(gui.IsReady());
    CQtWarnings warnings;
    QImage image(500, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the warnings are read: Qt warns about states still
        // saved only when the painter ends.
        QPainter painter(&image);
        for (int i = 0; i < 2; ++i) {   // the second time with the labels laid out
            painter.save();
            {
                // The inner block destroys the DC before restore(), so that whatever it does to
                // the painter on its way out falls within the saved state.
                CPainterDC dc(painter);
                dc.SelectObject(CFont("Arial", 14));
                pNetwork->Draw(&dc);
            }
            painter.restore();
        }
        // Shows that the painter is still active and usable after the canvas was drawn twice; on
        // an inactive one Qt would warn.
        painter.drawLine(0, 0, 1, 1);
    }
    CString strError;
    COffscreenImage picture;
    EXPECT_TRUE(CJpegWriter::DrawCanvas(*pNetwork, picture, nullptr, strError)) << strError.str();
    EXPECT_FALSE(picture.IsNull());
    // Compared with an empty list rather than tested for emptiness, so that a failure prints the
    // messages.
    EXPECT_EQ(warnings.m_messages, std::vector<std::string>());
}

}  // namespace

namespace {

// Every pixel a canvas draws, found on a white image larger than the picture's
// bounds by a margin on every side: none may lie outside the bounds.
int PixelsOutsideThePicture(CNetwork& network) {
    // Draws once before measuring, because drawing lays out the labels. The font is the same in
    // both drawings, so the bounds are taken for the layout that is counted.
    COffscreenImage::DrawScratch([&](CDC& dc) {
        dc.SelectObject(CFont("Arial", 14));
        network.Draw(&dc);
    });
    const CRect bounds = GetPictureBounds(network);
    constexpr int kMargin = 12;
    COffscreenImage image;
    CString strError;
    // The result -1 differs from any count, so the caller's comparison with 0 fails also when no
    // image could be made.
    if (!image.Create(bounds.Width() + 2 * kMargin, bounds.Height() + 2 * kMargin, strError))
        return -1;
    image.Draw([&](CDC& dc) {
        dc.SelectObject(CFont("Arial", 14));
        // Shifts the canvas so that the corner of its bounds lands on pixel (12, 12): with
        // bounds.left = 20 the origin is 8, and x = 20 is drawn at 12.
        dc.SetWindowOrg(bounds.left - kMargin, bounds.top - kMargin);
        network.Draw(&dc);
    });
    const QImage& drawn = image.GetImage();
    int nOutside = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // The right and bottom edges are exclusive: for a width of 100 the columns 12 to 111
            // are inside, and column 112 already counts as outside.
            const bool bInside = x >= kMargin && x < kMargin + bounds.Width() && y >= kMargin &&
                                 y < kMargin + bounds.Height();
            nOutside += !bInside && drawn.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        }
    return nOutside;
}

}  // namespace

// Each case builds one kind of element, and its whole drawing, borders included, must fit the
// measured bounds. Strokes, markers and curves can reach beyond an element's own rectangle, which
// is what would be cut off in a picture.
TEST_F(JpegWriterTest, PictureBoundsHoldEveryBorder) {
    COffscreenGuiScope gui;
    ASSERT_TRUE(gui.IsReady());
    struct Case {
        const char* name;
        std::function<void(CNetwork&)> build;
    } cases[] = {
        {"a rectangle", [&](CNetwork& n) { AddNode(&n, "Walk")->m_rect = CRect(20, 20, 120, 60); }},
        {"a rectangle calling a behaviour",
         [&](CNetwork& n) {
             CNode* p = AddNode(&n, "Patrol");
             p->m_rect = CRect(20, 20, 120, 60);
             p->m_bCallsBehavior = 1;
         }},
        {"an initial and final rectangle",
         [&](CNetwork& n) {
             CNode* p = AddNode(&n, "Walk");
             p->m_rect = CRect(20, 20, 120, 60);
             p->m_bInitial = 1;
             p->m_bFinal = 1;
         }},
        {"a compound action", [&](CNetwork& n) { AddCompound(&n, {"n = 1", "Walk"})->m_rect = CRect(20, 20, 140, 100); }},
        {"a condition", [&](CNetwork& n) { AddCondition(&n, "Ready")->m_rect = CRect(20, 20, 80, 60); }},
        {"a text",
         [&](CNetwork& n) {
             auto p = std::make_unique<CText>();
             p->m_rect = CRect(20, 20, 120, 95);
             p->m_strText = "A note that wraps over more than one line";
             n.AddText(std::move(p));
         }},
        {"a frame",
         [&](CNetwork& n) {
             CNode* p = AddNode(&n, "Walk");
             p->m_rect = CRect(20, 20, 120, 60);
             auto frame = std::make_unique<CSubBehavior>();
             frame->m_members = {p};
             frame->UpdateBounds();
             p->m_pOwnerFrame = frame.get();
             n.AddSubBehavior(std::move(frame));
         }},
        {"connectors with free ends",
         [&](CNetwork& n) {
             CNode* p = AddNode(&n, "Walk");
             p->m_rect = CRect(20, 20, 120, 60);
             // A null node leaves that end of the connector free, so its position has to be set by
             // hand.
             CConnector* pOut = Connect(&n, p, nullptr);
             pOut->m_ptEnd = CPoint(200, 150);
             CConnector* pFree = Connect(&n, nullptr, nullptr);
             pFree->m_ptStart = CPoint(10, 200);
             pFree->m_ptEnd = CPoint(150, 210);
             Connect(&n, p, p);   // a loop back to itself
         }},
        {"twin connectors curving past their ends",
         [&](CNetwork& n) {
             CNode* pTop = AddNode(&n, "Walk");
             pTop->m_rect = CRect(20, 20, 120, 60);
             CNode* pBottom = AddNode(&n, "Walk");
             pBottom->m_rect = CRect(20, 220, 120, 260);
             Connect(&n, pTop, pBottom);
             Connect(&n, pBottom, pTop);
             // Called after both connectors exist, since the two opposite ones have to be found as
             // a pair.
             n.Connectors().UpdateTwins();
         }},
    };
    CBehavior* pPatrol = AddBehavior("Patrol");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a canvas of its own under the same behaviour, so elements of earlier
        // cases cannot widen the bounds.
        CNetwork* pNetwork = AddPoly(pPatrol, {});
        c.build(*pNetwork);
        EXPECT_EQ(PixelsOutsideThePicture(*pNetwork), 0);
    }
}
