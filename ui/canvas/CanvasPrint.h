#pragma once
// Printing a canvas: a bold header (the behaviour's name, " : " and the canvas's
// index values), the behaviour's description in italics wrapped 525 units wide,
// then the whole canvas, scaled so that the picture fits within 135/17 by 175/17
// inches (7.94 by 10.29) and is never enlarged past 85 canvas units per inch.
// Without a printer the output goes to a PDF file.
#include "platform/Geometry.h"
#include "platform/String.h"

class CDC;
class CDrawEnvironment;
class CNetwork;
class QPrinter;
class QString;
class QWidget;

// Canvas units per printed inch for a drawing reaching nRight across and
// nTotalHeight down (header included).
int PrintUnitsPerInch(int nRight, int nTotalHeight);

// The header's text and the description of the canvas's behaviour.
CString PrintHeaderText(const CNetwork& network);
CString PrintDescriptionText(const CNetwork& network);

// Draws every object of the canvas as it looks unselected; the selection stays.
void DrawCanvasUnselected(CNetwork& network, CDC* pDC);

// The page shows the canvas as the window printing it does: its objects are
// drawn with that window's environment (null: their defaults).
// One page on the printer (already set up: output, page, resolution).
void PrintCanvas(CNetwork& network, QPrinter& printer, const CDrawEnvironment* pEnvironment);
// Writes the page to a PDF file; false when the file could not be written.
bool PrintCanvasToPdf(CNetwork& network, const QString& strPath, const CDrawEnvironment* pEnvironment);
// The print dialog when the system has printers, else a file dialog for a PDF
// that starts in strFolder (the project's; empty: the current one).
// False when the user cancelled or the output failed (a message says which).
bool PrintCanvasInteractive(CNetwork& network, QWidget* pParent, const QString& strFolder,
                            const CDrawEnvironment* pEnvironment);
// Printing without the dialog: the default printer, else a file dialog for a PDF.
bool PrintCanvasDirect(CNetwork& network, QWidget* pParent, const QString& strFolder,
                       const CDrawEnvironment* pEnvironment);
// The print preview window, modal.
void PreviewCanvasPrint(CNetwork& network, QWidget* pParent, const CDrawEnvironment* pEnvironment);
// The printer and page that Print, Print Preview and the PDF output use; Print
// Setup and the print dialog change it for the rest of the session.
QPrinter& CanvasPrinter();
// Print Setup: the page setup dialog on that printer.
void RunPrintSetup(QWidget* pParent);
