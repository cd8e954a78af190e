#pragma once
// Small modal dialogs of the canvas: "Set Canvas Size", the Quick-Zoom overview
// and "Edit Comment" /
// "Edit Reminder". The caller sets the public members before exec() and reads
// them after OK. The checks and the zoom geometry are plain functions.
#include "model/canvas/CanvasLimits.h"
#include "platform/Geometry.h"
#include "platform/String.h"

#include <QDialog>

#include <vector>

class CDrawable;
class CDrawEnvironment;
class CNetwork;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Empty when the text is an integer from 150 to 2500, else the message shown.
CString CheckCanvasDimension(const CString& strValue, int& nValue);

// Quick-Zoom: canvas units per screen pixel (never below 1) and the offsets, in
// canvas units, that centre the canvas on the screen.
struct CZoomGeometry {
    double dScale = 1.0;
    int nOffsetX = 0;
    int nOffsetY = 0;
};
CZoomGeometry ComputeZoomGeometry(int nCanvasWidth, int nCanvasHeight, int nScreenWidth, int nScreenHeight);
CPoint ZoomToCanvas(const CZoomGeometry& zoom, int x, int y);
// The object a click on the overview picks: elements first, then connectors, then
// frames; texts are never picked. Null for none.
CDrawable* ZoomPick(CNetwork& network, CPoint ptCanvas);

// A comment as stored: the lines as the edit shows them, each cut to 2499
// characters, joined by CR LF (none after the last).
CString JoinDisplayedLines(const std::vector<CString>& lines);

class CCanvasSizeDlg : public QDialog {
public:
    explicit CCanvasSizeDlg(QWidget* pParent = nullptr);

    int m_nHeight = 0;
    int m_nWidth = 0;
    // The smallest size that keeps every object of the canvas on it.
    CSize m_minimum{kMinCanvasSize, kMinCanvasSize};

    void OnInitDialog();
    // Takes both fields (the height first); a refused value keeps the dialog open.
    void OnOK();
    void accept() override { OnOK(); }
    QLineEdit* GetWidthEdit() const { return m_pWidth; }
    QLineEdit* GetHeightEdit() const { return m_pHeight; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QLineEdit* m_pWidth = nullptr;
    QLineEdit* m_pHeight = nullptr;
    bool m_bInitialized = false;
};

class CTooltipDlg : public QDialog {
public:
    explicit CTooltipDlg(QWidget* pParent = nullptr);

    CString m_strText;
    bool m_bReadOnly = false;
    bool m_bReminder = false;

    void OnInitDialog();
    // The text rebuilt from the lines as the edit wraps them.
    void accept() override;
    QPlainTextEdit* GetEdit() const { return m_pEdit; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    QPlainTextEdit* m_pEdit = nullptr;
    bool m_bInitialized = false;
};

// Quick-Zoom (F8): the whole canvas scaled to the screen; the object under the
// pointer shows selected, a click picks it (or the point), F8 cancels.
class CZoomDlg : public QDialog {
public:
    explicit CZoomDlg(QWidget* pParent = nullptr);

    CNetwork* m_pNetwork = nullptr;     // in
    const CDrawEnvironment* m_pEnvironment = nullptr;   // in: the frame's settings and fonts
    CDrawable* m_pPicked = nullptr;     // out: the object under the pointer, or null
    double m_dScale = 1.0;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    CPoint m_ptPicked;                  // out: the clicked canvas point

    // Covers the screen (or the given size, for tests) and works out the scale.
    void OnInitDialog(QSize screenSize = QSize());
    void OnMouseMove(QPoint pt);
    void OnLeftButtonDown(QPoint pt);

protected:
    void showEvent(QShowEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    bool m_bInitialized = false;
};
