/*
 * Lays a canvas out on one page and sends it to a printer, a preview or a PDF file. Every route
 * ends in PrintCanvas, which measures the texts, derives a single scale from them and the drawing,
 * and then paints through a device context wrapped around a QPainter. The routes differ in the
 * QPrinter they hand over: the shared one from CanvasPrinter, a fresh one for the default printer,
 * or a PDF printer that copies the shared page layout. PrintCanvas returns no result, so the PDF
 * route judges success by the file it left.
 */
#include "ui/canvas/CanvasPrint.h"

#include "model/canvas/Behavior.h"
#include "model/canvas/Network.h"
#include "platform/DrawContext.h"
#include "platform/MessageBox.h"
#include "platform/qt/PainterDC.h"
#include "platform/qt/QtText.h"
#include "platform/SafeWrite.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <vector>

namespace {

// At this floor the 135/17 by 175/17 inch area holds 675 by 875 units, so drawings up to that size
// all print at the same scale.
constexpr int kMinUnitsPerInch = 85;
// Less than the 675 units the page width holds at the floor scale, so the wrapped lines fit across
// at every scale.
constexpr int kDescriptionWidth = 525;

}  // namespace

// The larger of the two ratios wins, so the tighter direction decides. A drawing 1350 across and
// 1400 down gives 170 and 136, hence 170; one of 500 by 500 gives about 63 and 49, hence the floor
// of 85. An empty canvas also gets 85, which keeps the window extent from being zero.
int PrintUnitsPerInch(int nRight, int nTotalHeight) {
    const double e = std::max(double(nRight) * 17 / 135, double(nTotalHeight) * 17 / 175);
    return std::max(int(e), kMinUnitsPerInch);
}

// Without a behaviour the name is empty and the text starts with the separator.
CString PrintHeaderText(const CNetwork& network) {
    CString name = network.m_pBehavior ? CString(network.m_pBehavior->GetName()) : CString();
    return name + " : " + network.GetIndicesText();
}

CString PrintDescriptionText(const CNetwork& network) {
    return network.m_pBehavior ? CString(network.m_pBehavior->GetDescription()) : CString();
}

void DrawCanvasUnselected(CNetwork& network, CDC* pDC) {
    std::vector<CElemRef> selection;
    SaveSelectionRefs(network, selection);
    network.Select(false);
    network.Draw(pDC);
    RestoreSelectionRefs(network, selection);
}

void PrintCanvas(CNetwork& network, QPrinter& printer, const CDrawEnvironment* pEnvironment) {
    QPainter painter;
    // Nothing is drawn when the device cannot be opened, for instance an output file that cannot
    // be created.
    if (!painter.begin(&printer))
        return;
    const int nDpiX = printer.resolution();
    const int nDpiY = printer.resolution();
    {
        // The inner block destroys this context before painter.end(), since it draws through the
        // painter.
        CPainterDC dc(painter, true, nDpiX, nDpiY);
        dc.SetEnvironment(pEnvironment);
        // Only right and bottom are used: the picture starts at canvas (0, 0), so empty space left
        // of and above the objects is printed too.
        const CRect bounds = network.UnionBounds(CRect(), false);
        // Maps e canvas units to one inch of device pixels in both directions. With e = 170 at
        // 1200 dpi, 170 units cover 1200 pixels.
        auto setScale = [&](int nTotalHeight) {
            const int e = PrintUnitsPerInch(bounds.right, nTotalHeight);
            dc.SetWindowExt(e, e);
            dc.SetViewportExt(nDpiX, nDpiY);
        };
        dc.SetMapMode(MM_ANISOTROPIC);
        // Measured at nearly the final scale: the header's height is not known yet.
        setScale(bounds.bottom);

        const CFont boldFont("Arial", 14, FW_BOLD);
        const CFont italicFont("Arial", 14, FW_NORMAL, true);
        const CString header = PrintHeaderText(network);
        const CString description = PrintDescriptionText(network);
        const CFont previous = dc.SelectObject(boldFont);
        CRect rcHeader(0, 0, 0, 0);
        dc.DrawText(header, rcHeader, DT_CALCRECT | DT_NOCLIP);
        // h is the height the texts take so far. With a header 20 high and a description 50 high,
        // the description starts at 22, h becomes 74 and the canvas starts at 77.
        int h = rcHeader.Height() + 2;
        CRect rcDescription(0, 0, kDescriptionWidth, 0);
        if (!description.IsEmpty()) {
            dc.SelectObject(italicFont);
            dc.DrawText(description, rcDescription, DT_CALCRECT | DT_NOCLIP | DT_WORDBREAK);
            rcDescription.OffsetRect(0, h);
            h = rcHeader.Height() + rcDescription.Height() + 4;
        }
        // The final scale, now that the text height is known; it counts the same 3 unit gap as the
        // origin set below.
        setScale(h + bounds.bottom + 3);

        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(boldFont);
        // The rectangles were measured at the first scale, so DT_NOCLIP keeps text that comes out
        // slightly larger from being cut.
        dc.DrawText(header, rcHeader, DT_NOCLIP);
        if (!description.IsEmpty()) {
            dc.SelectObject(italicFont);
            dc.DrawText(description, rcDescription, DT_NOCLIP | DT_WORDBREAK);
        }
        // The whole canvas below the texts, without the view's scroll offset.
        dc.SelectObject(CFont("Arial", 14));
        // A negative origin moves the drawing down: canvas y = 0 lands h + 3 units below the page
        // top. It is set before the clip, whose rectangle is in canvas coordinates.
        dc.SetWindowOrg(0, -(h + 3));
        // As on screen: what lies outside the canvas's size is not part of the picture.
        dc.IntersectClipRect(CRect(0, 0, network.m_nWidth, network.m_nHeight));
        DrawCanvasUnselected(network, &dc);
        dc.SelectClipRgn(nullptr);
        dc.SelectObject(previous);
    }
    painter.end();
}

bool PrintCanvasToPdf(CNetwork& network, const QString& strPath, const CDrawEnvironment* pEnvironment) {
    // Printed into a temporary file beside the target, which replaces the old
    // file only once complete: a failed print keeps whatever file was there.
    return SafeWriteNamedFile(CString(strPath.toLocal8Bit().toStdString()), [&](const CString& strTemp) {
        const QString strPart = QString::fromLocal8Bit(strTemp.GetString());
        {
            // Scoped so that the printer is destroyed, and its file closed, before the size is
            // checked.
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageLayout(CanvasPrinter().pageLayout());
            printer.setOutputFileName(strPart);
            PrintCanvas(network, printer, pEnvironment);
        }
        return QFileInfo(strPart).size() > 0;
    });
}

namespace {

// Cancelling the file dialog gives false without a message; a failed write shows one.
bool PrintToChosenPdf(CNetwork& network, QWidget* pParent, const QString& strFolder,
                      const CDrawEnvironment* pEnvironment) {
    const QString strPath = QFileDialog::getSaveFileName(pParent, QStringLiteral("Print to PDF"), strFolder,
                                                         QStringLiteral("PDF files (*.pdf)"));
    if (strPath.isEmpty())
        return false;
    if (!PrintCanvasToPdf(network, strPath, pEnvironment)) {
        AfxMessageBox(CString("Cannot write ") + FromDisplay(strPath));
        return false;
    }
    return true;
}

}  // namespace

bool PrintCanvasInteractive(CNetwork& network, QWidget* pParent, const QString& strFolder,
                            const CDrawEnvironment* pEnvironment) {
    if (QPrinterInfo::availablePrinters().isEmpty())
        return PrintToChosenPdf(network, pParent, strFolder, pEnvironment);
    QPrinter& printer = CanvasPrinter();
    QPrintDialog dialog(&printer, pParent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    PrintCanvas(network, printer, pEnvironment);
    return true;
}

bool PrintCanvasDirect(CNetwork& network, QWidget* pParent, const QString& strFolder,
                       const CDrawEnvironment* pEnvironment) {
    if (QPrinterInfo::defaultPrinter().isNull())
        return PrintToChosenPdf(network, pParent, strFolder, pEnvironment);
    // A printer of its own with the default device's settings; the page chosen in Print Setup is
    // not applied here.
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    PrintCanvas(network, printer, pEnvironment);
    return true;
}

// Created at the first call rather than at program start, because Qt needs its application object
// before a QPrinter.
QPrinter& CanvasPrinter() {
    static QPrinter* s_pPrinter = new QPrinter(QPrinter::HighResolution);   // lives as long as the program
    return *s_pPrinter;
}

void RunPrintSetup(QWidget* pParent) {
    QPageSetupDialog dialog(&CanvasPrinter(), pParent);
    dialog.exec();
}

void PreviewCanvasPrint(CNetwork& network, QWidget* pParent, const CDrawEnvironment* pEnvironment) {
    QPrintPreviewDialog dialog(&CanvasPrinter(), pParent);
    // The dialog asks for the page each time it needs it again, for example after a page setup
    // change, so PrintCanvas may run several times. Capturing the canvas by reference holds
    // because the modal dialog ends within this function.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                     [&network, pEnvironment](QPrinter* pPrinter) { PrintCanvas(network, *pPrinter, pEnvironment); });
    dialog.exec();
}
