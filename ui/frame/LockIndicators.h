#pragma once
// The status bar's CAP, NUM and SCRL panes: the keyboard's lock keys, where the
// window system reports them (X11). Elsewhere (Wayland, offscreen) the panes
// stay blank, as no portable way to read the lock state exists.
#include <QWidget>

#include <optional>

class QLabel;
class QTimer;

struct CLockKeyState {
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
};

// The lock keys now, or nothing where the window system does not tell.
std::optional<CLockKeyState> ReadLockKeys();

class CLockIndicators : public QWidget {
public:
    explicit CLockIndicators(QWidget* pParent = nullptr);
    // Shows the given state ("CAP", "NUM", "SCRL" for a lock that is on).
    void Show(const CLockKeyState& state);
    // Reads the keyboard again.
    void Refresh();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QLabel* m_pCaps;
    QLabel* m_pNum;
    QLabel* m_pScroll;
    QTimer* m_pTimer;
};
