#pragma once
// Acts on modal dialogs as a user would while a command runs them: each newly
// active modal window is handed to the handler once. The handler should only
// post what it does (QueueAfter), so that a dialog it opens in turn runs its own
// event loop outside the handler.
#include <QApplication>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class CModalDriver {
public:
    explicit CModalDriver(std::function<void(QWidget*)> handler) : m_handler(std::move(handler)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* pModal = QApplication::activeModalWidget();
            if (!pModal || pModal == m_pLast)
                return;
            m_pLast = pModal;
            m_seen.push_back(pModal);
            m_handler(pModal);
        });
        m_timer.start(10);
    }
    // Every modal window seen, in order (they may be gone by now).
    int SeenCount() const { return int(m_seen.size()); }
    // Lets a window that opens again be handled again.
    void Forget() { m_pLast = nullptr; }

    // Runs fn from the event loop, after the handler has returned.
    static void QueueAfter(QObject* pContext, std::function<void()> fn) {
        QMetaObject::invokeMethod(pContext, std::move(fn), Qt::QueuedConnection);
    }

private:
    std::function<void(QWidget*)> m_handler;
    QPointer<QWidget> m_pLast;
    std::vector<QPointer<QWidget>> m_seen;
    QTimer m_timer;
};
