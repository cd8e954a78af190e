/*
 * An application-wide event filter catches a file dialog as it is shown, sizes its list columns
 * and enlarges the dialog within its screen. A property set on the dialog limits this to its first
 * showing, so later changes by the user stay. The filter is a child of the owner and goes with it.
 */
#include "ui/frame/FileDialogFit.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>

namespace {

// Wide enough for a long name beside the size, type and date.
constexpr int kWidth = 760;
constexpr int kHeight = 460;

class CFileDialogFit : public QObject {
public:
    explicit CFileDialogFit(QObject* pOwner) : QObject(pOwner) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Show)
            if (auto* pDialog = qobject_cast<QFileDialog*>(pWatched); pDialog && !pDialog->property(kFitted).toBool())
                Fit(*pDialog);
        return QObject::eventFilter(pWatched, pEvent);
    }

private:
    static constexpr const char* kFitted = "orvalentFitted";

    static void Fit(QFileDialog& dialog) {
        dialog.setProperty(kFitted, true);
        for (QTreeView* pView : dialog.findChildren<QTreeView*>()) {
            QHeaderView* pHeader = pView->header();
            if (pHeader->count() < 2)
                continue;
            pHeader->setStretchLastSection(false);
            pHeader->setSectionResizeMode(0, QHeaderView::Stretch);
            for (int i = 1; i < pHeader->count(); ++i)
                pHeader->setSectionResizeMode(i, QHeaderView::ResizeToContents);
        }
        // The minimum comes before the screen limit, so the screen wins: a 500 by 400 dialog grows
        // to 760 by 460, but ends at 700 by 440 where that is all the available area.
        QSize size = dialog.size().expandedTo(QSize(kWidth, kHeight));
        if (const QScreen* pScreen = dialog.screen())
            size = size.boundedTo(pScreen->availableGeometry().size());
        dialog.resize(size);
    }
};

}  // namespace

void InstallFileDialogFit(QObject* pOwner) { new CFileDialogFit(pOwner); }
