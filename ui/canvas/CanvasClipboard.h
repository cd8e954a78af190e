#pragma once
// The canvas's Cut, Copy, Paste, Delete, Select All, Undo and Redo, with the
// clipboard: a custom MIME type carrying the clipboard block (see
// CanvasClipboardBlock.h) and a picture of the copied objects. The canvas view
// calls these when it has the focus and repaints, updates its current object and
// marks the behaviour modified after a change (an answer of true).
#include "platform/DrawContext.h"
#include "platform/Geometry.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

class CNetwork;
class QClipboard;
class QMimeData;

// The MIME type of "BTNClipboardFormat"; Qt maps it to the registered format
// of that name where the desktop has registered formats.
QString CanvasClipboardMimeType();

class CanvasEditCommands {
public:
    // Enabling: Copy needs a selected object; Cut and Delete also an editable
    // canvas and frames that allow it; Paste an editable canvas and the format on
    // the clipboard; Undo and Redo an editable canvas and history to go through.
    static bool CanCopy(CNetwork& network);
    static bool CanCut(CNetwork& network, bool bEditable);
    static bool CanDelete(CNetwork& network, bool bEditable) { return CanCut(network, bEditable); }
    static bool CanPaste(const QMimeData* pData, bool bEditable);
    static bool CanUndo(const CNetwork& network, bool bEditable);
    static bool CanRedo(const CNetwork& network, bool bEditable);

    // The clipboard contents for the selected objects: the block and a picture.
    // The picture is drawn with the environment given (the frame's settings).
    static std::unique_ptr<QMimeData> MakeMimeData(CNetwork& network, const CDrawEnvironment* pEnvironment = nullptr);
    // The selected objects drawn without selection marks, in their bounds (with
    // the handles of selected connectors) widened by 20 on every side; the
    // unselected objects inside appear too.
    static QImage MakePicture(CNetwork& network, const CDrawEnvironment* pEnvironment = nullptr,
                              const CFont& font = CFont("Arial", 14));

    // Null clipboard: the application's. Failures show their message and change nothing.
    static bool Copy(CNetwork& network, QClipboard* pClipboard = nullptr,
                     const CDrawEnvironment* pEnvironment = nullptr);
    // Copy, then Delete.
    static bool Cut(CNetwork& network, QClipboard* pClipboard = nullptr,
                    const CDrawEnvironment* pEnvironment = nullptr);
    // The objects of the clipboard's block, selected, 10 right of and below where
    // they were copied; pTopLeft (Paste from the canvas's context menu) puts the
    // top-left of their bounds there and ends that interaction state. Recorded
    // as one paste. Missing or damaged data: "Unable to get Clipboard data".
    static bool Paste(CNetwork& network, const QMimeData* pData, const CPoint* pTopLeft = nullptr);
    static bool Paste(CNetwork& network, QClipboard* pClipboard = nullptr, const CPoint* pTopLeft = nullptr);
    // Executes and records a delete of the selection (with the members of
    // selected frames); false when nothing is selected.
    static bool Delete(CNetwork& network);
    static void SelectAll(CNetwork& network);
    static bool Undo(CNetwork& network);
    static bool Redo(CNetwork& network);
};

// Whether the clipboard holds the canvas format, kept up to date on the
// clipboard's change signal: asking the desktop's clipboard on every menu update
// can block.
class CCanvasClipboardWatcher : public QObject {
public:
    explicit CCanvasClipboardWatcher(QClipboard* pClipboard = nullptr, QObject* pParent = nullptr);
    bool HasCanvasFormat() const { return m_bHasFormat; }

private:
    void Update();
    QClipboard* m_pClipboard;
    bool m_bHasFormat = false;
};
