/*
 * A key press on a combo goes to the browse function through an event filter first, and a press it
 * takes gets no further. ComboBrowseTarget does the index arithmetic for such a function and
 * touches no combo itself.
 */
#include "ui/frame/ComboKeys.h"

#include <QEvent>
#include <QKeyEvent>

#include <algorithm>
#include <utility>

namespace {

class CComboKeyFilter : public QObject {
public:
    CComboKeyFilter(QObject* pParent, std::function<bool(int)> browse)
        : QObject(pParent), m_browse(std::move(browse)) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::KeyPress) {
            auto* pKey = static_cast<QKeyEvent*>(pEvent);
            if (!(pKey->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) && m_browse(pKey->key()))
                return true;
        }
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    std::function<bool(int)> m_browse;
};

}  // namespace

void InstallComboBrowsing(QComboBox& combo, std::function<bool(int nKey)> browse) {
    combo.installEventFilter(new CComboKeyFilter(&combo, std::move(browse)));
}

std::optional<int> ComboBrowseTarget(int nKey, int nAt, int nCount) {
    if (nCount <= 0)
        return std::nullopt;
    switch (nKey) {
    // From 0 Up stays at 0, and from 4 of 5 entries Down stays at 4; with nothing shown yet (-1)
    // both go to 0.
    case Qt::Key_Up: return nAt < 0 ? 0 : std::max(0, nAt - 1);
    case Qt::Key_Down: return nAt < 0 ? 0 : std::min(nCount - 1, nAt + 1);
    case Qt::Key_PageUp: return 0;
    case Qt::Key_PageDown: return nCount - 1;
    default: return std::nullopt;
    }
}
