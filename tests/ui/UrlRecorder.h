#pragma once
// Stands in for the desktop's browser in tests (QDesktopServices::setUrlHandler):
// remembers what it was asked to open.
#include <QList>
#include <QObject>
#include <QUrl>

class CUrlRecorder : public QObject {
    Q_OBJECT
public slots:
    void open(const QUrl& url) { urls.append(url); }

public:
    QList<QUrl> urls;
};
