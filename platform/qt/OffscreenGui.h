#pragma once
// Drawing text on an image needs a QGuiApplication. The editor has one; a batch
// run has none and may have no display. This scope creates one on the offscreen
// platform for its lifetime when the process has no application object yet, and
// does nothing otherwise.
#include <memory>

class QGuiApplication;

class COffscreenGuiScope {
public:
    COffscreenGuiScope();
    ~COffscreenGuiScope();
    COffscreenGuiScope(const COffscreenGuiScope&) = delete;
    COffscreenGuiScope& operator=(const COffscreenGuiScope&) = delete;

    // False when another kind of application object (a QCoreApplication without
    // the graphical part) is running, so nothing can be drawn.
    bool IsReady() const;

private:
    std::unique_ptr<QGuiApplication> m_pApp;
};
