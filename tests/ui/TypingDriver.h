#pragma once
// Drives a Find or Replace dialog as a user does: types into its combos and
// clicks its buttons, from the moment it shows.
#include "ModalDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>

#include <utility>
#include <vector>

// Types into a dialog's combos as a user does (select all, then keys) and clicks
// its buttons in order, then the closing button when there is one.
class TypingDriver {
public:
    TypingDriver(std::vector<QString> texts, std::vector<QString> buttons, QString closing)
        : m_driver([=, this](QWidget* pModal) {
              const QList<QComboBox*> combos = pModal->findChildren<QComboBox*>();
              if (combos.size() < qsizetype(texts.size()))
                  return;   // a message box: the recorder answers it
              CModalDriver::QueueAfter(pModal, [=, this] {
                  for (size_t i = 0; i < texts.size(); ++i) {
                      QLineEdit* pEdit = combos[qsizetype(i)]->lineEdit();
                      pEdit->setFocus();
                      QTest::keyClick(pEdit, Qt::Key_A, Qt::ControlModifier);
                      QTest::keyClicks(pEdit, texts[i]);
                  }
                  for (const QString& button : buttons)
                      for (QPushButton* p : pModal->findChildren<QPushButton*>())
                          if (p->text() == button)
                              QTest::mouseClick(p, Qt::LeftButton);
                  for (QPushButton* p : pModal->findChildren<QPushButton*>())
                      if (!closing.isEmpty() && p->text() == closing)
                          QTest::mouseClick(p, Qt::LeftButton);
                  m_bDone = true;
              });
          }) {}
    bool m_bDone = false;

private:
    CModalDriver m_driver;
};

// Runs the Replace dialog from Ctrl+H and clicks its buttons in order.
class ReplaceDriver : public TypingDriver {
public:
    ReplaceDriver(const char* pszFind, const char* pszReplace, std::vector<QString> buttons)
        : TypingDriver({pszFind, pszReplace}, std::move(buttons), "&Cancel") {}
};

