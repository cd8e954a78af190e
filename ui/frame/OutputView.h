#pragma once
// The Output bar: three pages ("Build", "Debug", " Find ") shown as lists over
// the process-wide page stores (model/OutputWindow.h). The stores hold the lines,
// colours, links and selection; these widgets only draw them and hand clicks,
// double-clicks and the context menu back to the store.
#include "model/OutputWindow.h"

#include <QAbstractListModel>
#include <QDockWidget>
#include <QListView>

#include <functional>

class QTabWidget;

class COutputPageModel : public QAbstractListModel {
public:
    explicit COutputPageModel(COutputPage& page, QObject* pParent = nullptr);
    COutputPage& GetPage() const { return m_page; }
    // The store changed: the rows are read again.
    void Reload();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    COutputPage& m_page;
};

// One page (the history control of the original bar).
class CHistoryCtrl : public QListView, public COutputPageView {
public:
    // Lays out now what new lines left for the next turn of the event loop.
    void LayOutNow() { executeDelayedItemsLayout(); }
    explicit CHistoryCtrl(COutputPage& page, QWidget* pParent = nullptr);
    ~CHistoryCtrl() override;

    COutputPage& GetPage() const { return m_pModel->GetPage(); }

    // COutputPageView
    void OnPageChanged() override;
    void EnsureLineVisible(int nLine) override;

    // Shows the output bar with the Build page active and focused; the bar sets it.
    std::function<void()> m_showBuildPage;

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void CopyToClipboard(bool bAll);
    void OnErrorKey(bool bPrev);

    COutputPageModel* m_pModel;
    // The scroll bar's range when it last changed. A page at its end stays there
    // when the range changes: a page filled while hidden gets its real range only
    // once it is shown and laid out.
    int m_nLastMaximum = 0;
};

class COutputBar : public QDockWidget {
public:
    explicit COutputBar(QWidget* pParent = nullptr);
    ~COutputBar() override;

    CHistoryCtrl* GetPageView(EOutputPage page) const { return m_pages[int(page)]; }
    QTabWidget* GetTabs() const { return m_pTabs; }
    // The active page's store.
    COutputPage& GetActivePage() const;

    // Shows the bar and makes the page the active one; with bFocus it takes the focus.
    void ShowPage(COutputPage& page, bool bFocus);

private:
    QTabWidget* m_pTabs;
    CHistoryCtrl* m_pages[3];
};
