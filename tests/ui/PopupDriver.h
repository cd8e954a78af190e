#pragma once
// Picks an entry of the next popup menu that opens, as a user would with the
// keyboard: the entry is highlighted and Enter pressed. The entries the menu
// showed are kept for the test to look at.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

class CPopupDriver {
public:
    // pszEntry: the text of the entry to choose (with its "&"); null closes the
    // menu with Escape.
    explicit CPopupDriver(const char* pszEntry) : m_strEntry(pszEntry ? pszEntry : "") , m_bChoose(pszEntry != nullptr) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu || pMenu == m_pLast)
                return;
            m_pLast = pMenu;
            m_entries.clear();
            m_enabled.clear();
            QAction* pChosen = nullptr;
            for (QAction* pAction : pMenu->actions()) {
                if (pAction->isSeparator())
                    continue;
                m_entries.push_back(pAction->text().toStdString());
                m_enabled.push_back(pAction->isEnabled());
                if (m_bChoose && pAction->text().toStdString() == m_strEntry)
                    pChosen = pAction;
            }
            QPointer<QMenu> pSafe = pMenu;
            QMetaObject::invokeMethod(
                pMenu,
                [pSafe, pChosen] {
                    if (!pSafe)
                        return;
                    if (pChosen && pChosen->isEnabled()) {
                        pSafe->setActiveAction(pChosen);
                        QTest::keyClick(pSafe, Qt::Key_Return);
                    } else {
                        QTest::keyClick(pSafe, Qt::Key_Escape);
                    }
                },
                Qt::QueuedConnection);
        });
        m_timer.start(10);
    }
    const std::vector<std::string>& Entries() const { return m_entries; }
    bool IsEnabled(const std::string& entry) const {
        for (size_t i = 0; i < m_entries.size(); ++i)
            if (m_entries[i] == entry)
                return m_enabled[i];
        return false;
    }

private:
    std::string m_strEntry;
    bool m_bChoose;
    QPointer<QMenu> m_pLast;
    std::vector<std::string> m_entries;
    std::vector<bool> m_enabled;
    QTimer m_timer;
};
