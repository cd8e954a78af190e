#pragma once
// A field's label that also names the field for screen readers (lists and
// trees read only their own name), and whose mnemonic moves the focus there.
#include <QLabel>
#include <QString>

inline QLabel* BuddyLabel(const char* pszText, QWidget* pField, QWidget* pParent = nullptr) {
    auto* pLabel = new QLabel(QString::fromLatin1(pszText), pParent);
    pLabel->setBuddy(pField);
    pField->setAccessibleName(pLabel->text().remove('&').remove(':').trimmed());
    return pLabel;
}
