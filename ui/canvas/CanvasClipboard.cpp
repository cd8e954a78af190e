/*
 * Carries out the canvas's edit commands on the network's current selection. Copy packs the
 * selection as a block of bytes and a picture into one QMimeData; Cut is Copy followed by Delete;
 * Paste checks the format and hands the bytes to PasteClipboardBlock, which changes the network.
 * Delete, Undo and Redo go through the network's command history. The editable check is made only
 * in the Can functions, so a caller asks them first. The watcher remembers whether the clipboard
 * holds the format.
 */
#include "ui/canvas/CanvasClipboard.h"

#include "ui/canvas/CanvasClipboardBlock.h"
#include "ui/canvas/CanvasPrint.h"
#include "ui/canvas/EditCommand.h"
#include "ui/canvas/EditCommandSupport.h"

#include "model/canvas/Connector.h"
#include "model/canvas/Network.h"
#include "model/canvas/SubBehavior.h"
#include "model/canvas/ViewState.h"
#include "platform/MessageBox.h"
#include "platform/qt/PainterDC.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

namespace {

constexpr int kPictureMargin = 20;
constexpr int kMaxPictureSide = 16384;   // a picture past this is left out, the block still goes

// The result can still be null, so callers test it.
QClipboard* ClipboardOrApplication(QClipboard* pClipboard) {
    return pClipboard ? pClipboard : QGuiApplication::clipboard();
}

}  // namespace

QString CanvasClipboardMimeType() {
    return QStringLiteral("application/x-qt-windows-mime;value=\"BTNClipboardFormat\"");
}

bool CanvasEditCommands::CanCopy(CNetwork& network) { return network.HasSelection() > 0; }

bool CanvasEditCommands::CanCut(CNetwork& network, bool bEditable) {
    return bEditable && network.HasSelection() > 0 && network.Frames().CanCut();
}

bool CanvasEditCommands::CanPaste(const QMimeData* pData, bool bEditable) {
    return bEditable && pData && pData->hasFormat(CanvasClipboardMimeType());
}

bool CanvasEditCommands::CanUndo(const CNetwork& network, bool bEditable) { return bEditable && network.CanUndo(); }
bool CanvasEditCommands::CanRedo(const CNetwork& network, bool bEditable) { return bEditable && network.CanRedo(); }

QImage CanvasEditCommands::MakePicture(CNetwork& network, const CDrawEnvironment* pEnvironment, const CFont& font) {
    CRect bounds = network.UnionBounds(CRect(), true);
    bounds = network.Connectors().UnionHandleBounds(bounds, true);
    if (bounds.IsRectEmpty())
        return QImage();
    bounds.InflateRect(kPictureMargin, kPictureMargin);
    // The limit applies with the margins: a selection 16350 wide becomes 16390 and gets no
    // picture.
    if (bounds.Width() > kMaxPictureSide || bounds.Height() > kMaxPictureSide)
        return QImage();
    QImage image(bounds.Width(), bounds.Height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    {
        // The context paints through the painter, so its scope closes before painter.end().
        CPainterDC dc(painter);
        dc.SetEnvironment(pEnvironment);
        dc.SelectObject(font);
        // Moves the corner of the widened bounds to pixel (0, 0): for objects starting at (300,
        // 200) that is the point (280, 180).
        dc.SetWindowOrg(bounds.left, bounds.top);
        DrawCanvasUnselected(network, &dc);
    }
    // Ended by hand because the image is returned while the painter is still in scope.
    painter.end();
    return image;
}

std::unique_ptr<QMimeData> CanvasEditCommands::MakeMimeData(CNetwork& network, const CDrawEnvironment* pEnvironment) {
    auto pData = std::make_unique<QMimeData>();
    const std::vector<uint8_t> block = MakeClipboardBlock(network);
    // QByteArray copies the bytes, so the block may go when the function returns.
    pData->setData(CanvasClipboardMimeType(),
                   QByteArray(reinterpret_cast<const char*>(block.data()), qsizetype(block.size())));
    const QImage picture = MakePicture(network, pEnvironment);
    if (!picture.isNull())
        pData->setImageData(picture);
    return pData;
}

bool CanvasEditCommands::Copy(CNetwork& network, QClipboard* pClipboard, const CDrawEnvironment* pEnvironment) {
    QClipboard* pTarget = ClipboardOrApplication(pClipboard);
    if (!pTarget) {
        AfxMessageBox("Cannot open the Clipboard");
        return false;
    }
    // The clipboard takes ownership of the data, hence release().
    pTarget->setMimeData(MakeMimeData(network, pEnvironment).release());
    return true;
}

bool CanvasEditCommands::Cut(CNetwork& network, QClipboard* pClipboard, const CDrawEnvironment* pEnvironment) {
    // Nothing is deleted unless the copy succeeded, so a failed copy cannot lose the objects.
    if (!Copy(network, pClipboard, pEnvironment))
        return false;
    return Delete(network);
}

bool CanvasEditCommands::Paste(CNetwork& network, const QMimeData* pData, const CPoint* pTopLeft) {
    CCanvasViewState& state = CanvasViewState();
    // Done before the data is looked at, so the point-paste state ends even when the paste fails.
    if (state.nState == STATE_PASTE_AT_POINT)
        state.nState = STATE_IDLE;
    if (!pData || !pData->hasFormat(CanvasClipboardMimeType())) {
        AfxMessageBox("Unable to get Clipboard data");
        return false;
    }
    const QByteArray bytes = pData->data(CanvasClipboardMimeType());
    if (!PasteClipboardBlock(network, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                             pTopLeft)) {
        AfxMessageBox("Unable to get Clipboard data");
        return false;
    }
    return true;
}

bool CanvasEditCommands::Paste(CNetwork& network, QClipboard* pClipboard, const CPoint* pTopLeft) {
    QClipboard* pSource = ClipboardOrApplication(pClipboard);
    if (!pSource) {
        AfxMessageBox("Cannot open the Clipboard");
        return false;
    }
    return Paste(network, pSource->mimeData(), pTopLeft);
}

bool CanvasEditCommands::Delete(CNetwork& network) {
    // With nothing selected no command is recorded, so the history gets no empty step.
    if (network.HasSelection() == 0)
        return false;
    auto pCommand = std::make_unique<CDeleteCommand>(&network);
    pCommand->Do();
    network.AddCommand(std::move(pCommand));
    return true;
}

void CanvasEditCommands::SelectAll(CNetwork& network) { network.Select(true); }

bool CanvasEditCommands::Undo(CNetwork& network) {
    if (!network.CanUndo())
        return false;
    // Comes after the CanUndo test, so a refused undo keeps the current object, and before the
    // undo changes the network.
    edit_command::ForgetCurrentObject(network);
    network.Undo();
    return true;
}

bool CanvasEditCommands::Redo(CNetwork& network) {
    if (!network.CanRedo())
        return false;
    edit_command::ForgetCurrentObject(network);
    network.Redo();
    return true;
}

CCanvasClipboardWatcher::CCanvasClipboardWatcher(QClipboard* pClipboard, QObject* pParent)
    : QObject(pParent), m_pClipboard(ClipboardOrApplication(pClipboard)) {
    if (!m_pClipboard)
        return;
    // With this as the context object, the connection ends with the watcher.
    connect(m_pClipboard, &QClipboard::dataChanged, this, [this] { Update(); });
    // The signal reports later changes only, so the present contents are read once here.
    Update();
}

void CCanvasClipboardWatcher::Update() {
    const QMimeData* pData = m_pClipboard->mimeData();
    m_bHasFormat = pData && pData->hasFormat(CanvasClipboardMimeType());
}
