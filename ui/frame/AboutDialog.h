#pragma once
// The About box: the program's name, version and build, and its web page.
#include <QDialog>

class CAboutDialog : public QDialog {
public:
    explicit CAboutDialog(QWidget* pParent = nullptr);
};
