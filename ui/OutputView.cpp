/*
 * Shows the output pages as lists in the tabs of a dock. The lines and the selected line stay in
 * COutputPage: the model reads them on demand, and a view registers itself with its page through
 * SetView. Mouse clicks and menu items act on the page, while OnPageChanged resets the model and
 * follows the end of the list if the view was there. The bar keeps one view per page and finds a
 * page's view by the page's address.
 */
#include "ui/OutputView.h"

#include "platform/qt/QtColor.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFont>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>
#include <QTabWidget>

COutputPageModel::COutputPageModel(COutputPage& page, QObject* pParent) : QAbstractListModel(pParent), m_page(page) {}

void COutputPageModel::Reload() {
    // The model keeps no copy of the lines, so an empty reset is enough to make the view ask for
    // them again.
    beginResetModel();
    endResetModel();
}

int COutputPageModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a line has no children, so a valid parent has no rows.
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
    // Qt's own selection is off because the page holds the selected line and data() paints it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    QFont font("Liberation Mono");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(13);
    setFont(font);
    page.SetView(this);
}

// Keeps the page from holding a pointer to a view that is gone.
CHistoryCtrl::~CHistoryCtrl() { GetPage().SetView(nullptr); }

void CHistoryCtrl::OnPageChanged() {
    // New lines keep the page scrolled to its end unless the user scrolled up.
    QScrollBar* pBar = verticalScrollBar();
    // Read before the reset, which can change the scroll range; afterwards the answer would be
    // about the new lines.
    const bool bAtEnd = !pBar || pBar->value() >= pBar->maximum();
    m_pModel->Reload();
    if (bAtEnd)
        scrollToBottom();
}

void CHistoryCtrl::EnsureLineVisible(int nLine) {
    if (nLine >= 0 && nLine < m_pModel->rowCount())
        scrollTo(m_pModel->index(nLine));
}

void CHistoryCtrl::mousePressEvent(QMouseEvent* pEvent) {
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    // A press on the empty area below the lines leaves the selected line as it is.
    if (index.isValid())
        GetPage().SetSelectedLine(index.row());
    QListView::mousePressEvent(pEvent);
}

void CHistoryCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    if (index.isValid() && pEvent->button() == Qt::LeftButton)
        GetPage().GoToLine(index.row());
}

void CHistoryCtrl::CopyToClipboard(bool bAll) {
    if (QClipboard* pClipboard = QApplication::clipboard())
        pClipboard->setText(ToDisplay(GetPage().GetClipboardText(bAll)));
}

void CHistoryCtrl::contextMenuEvent(QContextMenuEvent* pEvent) {
    COutputPage& page = GetPage();
    QMenu menu(this);
    // Pages are compared by address; only the build page gets the two error items.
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
    const EOutputPage pages[] = {EOutputPage::build, EOutputPage::debug, EOutputPage::find};
    for (EOutputPage page : pages) {
        COutputPage& store = GetOutputPage(page);
        // GetActivePage uses the tab index as an index into m_pages, so the tabs must be added in
        // the order of the enum's values.
        m_pages[int(page)] = new CHistoryCtrl(store, m_pTabs);
        m_pTabs->addTab(m_pages[int(page)], ToDisplay(store.GetName()));
    }
    GetFindPage().SetCentreElements(true);
    m_pTabs->setCurrentIndex(0);
    setWidget(m_pTabs);
}

COutputBar::~COutputBar() = default;

COutputPage& COutputBar::GetActivePage() const {
    const int nIndex = m_pTabs->currentIndex();
    // currentIndex() is -1 when there is no current tab; the page at 0 answers then.
    return m_pages[nIndex >= 0 && nIndex < 3 ? nIndex : 0]->GetPage();
}

void COutputBar::ShowPage(COutputPage& page, bool bFocus) {
    show();
    // A dock tabbed behind another stays covered after show(), so it is raised as well.
    raise();
    for (CHistoryCtrl* pView : m_pages)
        if (&pView->GetPage() == &page) {
            m_pTabs->setCurrentWidget(pView);
            if (bFocus)
                pView->setFocus();
        }
}
