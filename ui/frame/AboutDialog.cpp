/*
 * Builds the whole box in its constructor: icon and text labels side by side above an OK button,
 * with a clicked link handed to the desktop opener.
 */
#include "ui/frame/AboutDialog.h"

#include "ui/frame/CommandIcons.h"
#include "platform/qt/DesktopOpener.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CAboutDialog::CAboutDialog(QWidget* pParent) : QDialog(pParent) {
    setWindowTitle("About Orvalent");
    auto* pIcon = new QLabel(this);
    pIcon->setObjectName("AboutImage");
    pIcon->setPixmap(ProgramIcon().pixmap(32, 32));
    auto* pVersion = new QLabel("Orvalent Version 0.1", this);
    // __DATE__ is the day this source file was compiled, so a build that reuses its object file
    // keeps the earlier date.
    auto* pBuild = new QLabel(QString("Build of %1").arg(QString::fromLatin1(__DATE__)), this);
    auto* pLink = new QLabel("<a href=\"https://orvalent.org/\">https://orvalent.org/</a>", this);
    pLink->setObjectName("AboutLink");
    // Opened through the desktop's opener, so that a desktop without a browser says so.
    pLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // QLabel emits linkActivated only while its openExternalLinks property is off, which is the
    // default; turning it on would bypass this handler.
    connect(pLink, &QLabel::linkActivated, this, [](const QString& link) {
        OpenWithDesktopOrSay(CString(link.toStdString()), QCoreApplication::instance());
    });
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* pTexts = new QVBoxLayout;
    pTexts->addWidget(pVersion);
    pTexts->addWidget(pBuild);
    pTexts->addWidget(pLink);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(pIcon, 0, Qt::AlignTop);
    pRow->addLayout(pTexts);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pRow);
    pLayout->addWidget(pButtons);
    // Wide enough that the title bar shows the whole caption, with room for its buttons.
    setMinimumWidth(QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) + 160);
}
