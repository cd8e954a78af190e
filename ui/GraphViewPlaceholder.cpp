/*
 * Shows one centred line of text on a white ground: the name of the given behaviour and the index
 * text of its current canvas, or "Empty".
 */
#include "ui/GraphViewPlaceholder.h"

#include "model/Behavior.h"
#include "model/Network.h"
#include "platform/qt/QtText.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

CGraphViewPlaceholder::CGraphViewPlaceholder(QWidget* pParent) : QWidget(pParent), m_pLabel(new QLabel(this)) {
    setObjectName("GraphView");
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pLabel, 0, Qt::AlignCenter);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    ShowBehavior(nullptr);
}

void CGraphViewPlaceholder::ShowBehavior(const CBehavior* pBehavior) {
    if (!pBehavior) {
        m_pLabel->setText("Empty");
        return;
    }
    const CNetwork* pNetwork = pBehavior->GetPolymorphism(pBehavior->GetCurrentPolymorphism());
    // The current index may lead to no network; the one at 0 stands in, and without that too the
    // behaviour's name appears alone.
    if (!pNetwork)
        pNetwork = pBehavior->GetPolymorphism(0);
    QString text = ToDisplay(pBehavior->GetName());
    if (pNetwork)
        text += ": " + ToDisplay(pNetwork->GetIndicesText());
    m_pLabel->setText(text);
}

QString CGraphViewPlaceholder::GetText() const { return m_pLabel->text(); }
