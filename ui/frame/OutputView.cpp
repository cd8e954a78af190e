#include "ui/frame/OutputView.h"

#include "platform/qt/PainterDC.h"
#include "platform/qt/QtColor.h"
#include "platform/qt/QtText.h"
#include "ui/frame/TabFrameStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFont>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTabWidget>

namespace {

// The text's left margin, as the style leaves it in a list row.
int TextMargin(const QStyleOptionViewItem& option) {
    return option.widget ? option.widget->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1 : 3;
}

// One output line: its background, its text in its colour on one line from the
// left margin, and the focus frame. The style's item drawing lays every row out
// as a paragraph and elides it, which costs far more than the line itself when
// a page holds a line per file of a large project.
class COutputLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        pPainter->save();
        pPainter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
        const QFontMetrics metrics(option.font);
        const int nBaseline = option.rect.top() + (option.rect.height() - metrics.height()) / 2 + metrics.ascent();
        pPainter->setFont(option.font);
        pPainter->setPen(index.data(Qt::ForegroundRole).value<QColor>());
        pPainter->setClipRect(option.rect, Qt::IntersectClip);
        pPainter->drawText(QPointF(option.rect.left() + TextMargin(option), nBaseline),
                           index.data(Qt::DisplayRole).toString());
        pPainter->restore();
        if (option.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.backgroundColor = index.data(Qt::BackgroundRole).value<QBrush>().color();
            const QStyle* pStyle = option.widget ? option.widget->style() : QApplication::style();
            pStyle->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, pPainter, option.widget);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Every row is one line of one font: the style's height for it, measured once.
        if (m_nHeight < 0 || m_heightFont != option.font) {
            m_heightFont = option.font;
            m_nHeight = QStyledItemDelegate::sizeHint(option, QModelIndex()).height();
        }
        const QFontMetrics metrics(option.font);
        return QSize(metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + 2 * TextMargin(option),
                     m_nHeight);
    }

private:
    mutable QFont m_heightFont;
    mutable int m_nHeight = -1;
};

// Draws a Find page line's highlight over its text: the match in red (light red
// on the selection), a replacement in green.
class CFindHighlightDelegate : public COutputLineDelegate {
public:
    CFindHighlightDelegate(COutputPage& page, QObject* pParent) : COutputLineDelegate(pParent), m_page(page) {}

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        COutputLineDelegate::paint(pPainter, option, index);
        COutputHighlight highlight;
        if (!m_page.GetLineHighlight(index.row(), highlight) || highlight.nLength <= 0)
            return;
        const COutputLine& line = m_page.GetLine(index.row());
        const QString before = ToDisplay(line.strText.Left(highlight.nStart));
        const QFontMetrics metrics(option.font);
        QRect rect = option.rect;
        rect.setLeft(rect.left() + TextMargin(option) + metrics.horizontalAdvance(before));
        const QString text = ToDisplay(highlight.strText);
        const bool bSelected = index.row() == m_page.GetSelectedLine();
        QColor colour = highlight.bReplacement ? QColor(0, 0xC0, 0) : bSelected ? QColor(255, 64, 64) : QColor(255, 0, 0);
        // The plain text under the highlight is covered first.
        pPainter->save();
        pPainter->fillRect(QRect(rect.left(), rect.top(), metrics.horizontalAdvance(text), rect.height()),
                           index.data(Qt::BackgroundRole).value<QBrush>());
        pPainter->setFont(option.font);
        pPainter->setPen(colour);
        pPainter->drawText(rect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
        pPainter->restore();
    }

private:
    COutputPage& m_page;
};

}  // namespace

COutputPageModel::COutputPageModel(COutputPage& page, QObject* pParent) : QAbstractListModel(pParent), m_page(page) {}

void COutputPageModel::Reload() {
    beginResetModel();
    endResetModel();
}

int COutputPageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_page.GetLineCount();
}

QVariant COutputPageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_page.GetLineCount())
        return QVariant();
    const COutputLine& line = m_page.GetLine(index.row());
    const bool bSelected = index.row() == m_page.GetSelectedLine();
    switch (role) {
    case Qt::DisplayRole:
        return ToDisplay(line.strText);
    case Qt::ForegroundRole:
        // A selected red line stays readable on the highlight: light red.
        if (bSelected)
            return QColor(line.crText == COutputPage::kRed ? QColor(255, 64, 64) : QColor(Qt::white));
        return ToQColor(line.crText);
    case Qt::BackgroundRole:
        if (bSelected)
            return QApplication::palette().brush(QPalette::Highlight);
        return ToQColor(line.crBack);
    default:
        return QVariant();
    }
}

CHistoryCtrl::CHistoryCtrl(COutputPage& page, QWidget* pParent)
    : QListView(pParent), m_pModel(new COutputPageModel(page, this)) {
    setModel(m_pModel);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // "Courier", height 13, fixed pitch.
    QFont font = CPainterDC::ToQFont(CFont("Courier", 13));
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    if (&page == &GetFindPage())
        setItemDelegate(new CFindHighlightDelegate(page, this));
    else
        setItemDelegate(new COutputLineDelegate(this));
    page.SetView(this);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int nMaximum) {
        QScrollBar* pBar = verticalScrollBar();
        if (pBar->value() >= m_nLastMaximum)   // not clamped to the new range yet
            pBar->setValue(nMaximum);
        m_nLastMaximum = nMaximum;
    });
}

CHistoryCtrl::~CHistoryCtrl() { GetPage().SetView(nullptr); }

void CHistoryCtrl::OnPageChanged() {
    // The rows are laid out once the event loop is free, however many lines came
    // meanwhile; the scroll range's change then keeps a page that was at its end
    // there (scrolling now would lay every row out again for each new line).
    m_pModel->Reload();
    // The focus frame stays on the store's selection, where the page is scrolled:
    // a line is brought into view only when it is chosen (EnsureLineVisible).
    const int nSelected = GetPage().GetSelectedLine();
    if (nSelected >= 0 && nSelected < m_pModel->rowCount()) {
        const bool bAutoScroll = hasAutoScroll();
        setAutoScroll(false);
        setCurrentIndex(m_pModel->index(nSelected));
        setAutoScroll(bAutoScroll);
    }
}

void CHistoryCtrl::EnsureLineVisible(int nLine) {
    if (nLine >= 0 && nLine < m_pModel->rowCount())
        scrollTo(m_pModel->index(nLine));
}

void CHistoryCtrl::mousePressEvent(QMouseEvent* pEvent) {
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    if (index.isValid())
        GetPage().SetSelectedLine(index.row());
    QListView::mousePressEvent(pEvent);
}

void CHistoryCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    if (index.isValid() && pEvent->button() == Qt::LeftButton)
        GetPage().GoToLine(index.row());
}

void CHistoryCtrl::keyPressEvent(QKeyEvent* pEvent) {
    // The edit commands go to the focused page first.
    if (pEvent->matches(QKeySequence::Copy)) {
        if (GetPage().GetSelectedLine() >= 0)
            CopyToClipboard(false);
        return;
    }
    if ((pEvent->key() == Qt::Key_Up || pEvent->key() == Qt::Key_Down) && pEvent->modifiers() == Qt::ControlModifier) {
        OnErrorKey(pEvent->key() == Qt::Key_Up);
        return;
    }
    // Enter goes to the selected line as a double-click does.
    if ((pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter) && pEvent->modifiers() == Qt::NoModifier) {
        if (GetPage().GetSelectedLine() >= 0)
            GetPage().GoToLine(GetPage().GetSelectedLine());
        return;
    }
    QListView::keyPressEvent(pEvent);
}

// Ctrl+Up and Ctrl+Down on any page step through the Build page's errors; with no
// error that way the key is swallowed, never a plain move of the selection.
void CHistoryCtrl::OnErrorKey(bool bPrev) {
    COutputPage& build = GetBuildPage();
    if (bPrev ? build.HasPrevError() : build.HasNextError())
        bPrev ? build.PrevError() : build.NextError();
    if (m_showBuildPage)
        m_showBuildPage();
}

void CHistoryCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // The arrow keys move the page's selection with the focus frame.
    if (current.isValid() && current.row() != GetPage().GetSelectedLine())
        GetPage().SetSelectedLine(current.row());
}

void CHistoryCtrl::CopyToClipboard(bool bAll) {
    if (QClipboard* pClipboard = QApplication::clipboard())
        pClipboard->setText(ToDisplay(GetPage().GetClipboardText(bAll)));
}

void CHistoryCtrl::contextMenuEvent(QContextMenuEvent* pEvent) {
    COutputPage& page = GetPage();
    QMenu menu(this);
    if (&page == &GetBuildPage()) {
        QAction* pPrev = menu.addAction("Prev Error\tCtrl+Up", [&page] { page.PrevError(); });
        pPrev->setEnabled(page.HasPrevError());
        QAction* pNext = menu.addAction("Next Error\tCtrl+Down", [&page] { page.NextError(); });
        pNext->setEnabled(page.HasNextError());
        menu.addSeparator();
    }
    QAction* pCopy = menu.addAction("Copy", [this] { CopyToClipboard(false); });
    pCopy->setEnabled(page.GetSelectedLine() >= 0);
    menu.addAction("Copy All", [this] { CopyToClipboard(true); });
    menu.addSeparator();
    menu.addAction("Clear", [&page] { page.Clear(); });
    menu.exec(pEvent->globalPos());
}

COutputBar::COutputBar(QWidget* pParent) : QDockWidget("Output", pParent), m_pTabs(new QTabWidget(this)) {
    setObjectName("OutputBar");   // the saved layout finds the bar by this name
    m_pTabs->setTabPosition(QTabWidget::South);
    UseTabFrameStyle(*m_pTabs);
    const EOutputPage pages[] = {EOutputPage::build, EOutputPage::debug, EOutputPage::find};
    for (EOutputPage page : pages) {
        COutputPage& store = GetOutputPage(page);
        m_pages[int(page)] = new CHistoryCtrl(store, m_pTabs);
        m_pages[int(page)]->m_showBuildPage = [this] { ShowPage(GetBuildPage(), true); };
        m_pTabs->addTab(m_pages[int(page)], ToDisplay(store.GetName()));
        m_pages[int(page)]->setAccessibleName(ToDisplay(store.GetName()).trimmed() + " output");
    }
    GetFindPage().SetCentreElements(true);
    m_pTabs->setCurrentIndex(0);
    setWidget(m_pTabs);
}

COutputBar::~COutputBar() = default;

COutputPage& COutputBar::GetActivePage() const {
    const int nIndex = m_pTabs->currentIndex();
    return m_pages[nIndex >= 0 && nIndex < 3 ? nIndex : 0]->GetPage();
}

void COutputBar::ShowPage(COutputPage& page, bool bFocus) {
    show();
    raise();
    for (CHistoryCtrl* pView : m_pages)
        if (&pView->GetPage() == &page) {
            m_pTabs->setCurrentWidget(pView);
            if (bFocus)
                pView->setFocus();
        }
}
