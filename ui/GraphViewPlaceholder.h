#pragma once
// The frame's central area until the canvas view takes it: it names the
// behaviour and the canvas the canvas view will show.
#include <QWidget>

class CBehavior;
class QLabel;

class CGraphViewPlaceholder : public QWidget {
public:
    explicit CGraphViewPlaceholder(QWidget* pParent = nullptr);
    // Null: "Empty".
    void ShowBehavior(const CBehavior* pBehavior);
    QString GetText() const;

private:
    QLabel* m_pLabel;
};
