#pragma once
// The base of the frame's own styles, the application's and those of its bars
// and tab widgets. Qt's widget animations are off: with them every new layout
// of the main window (an open, a resize) made an animation object for each bar
// and for the canvas tabs, and their ends laid the window out once more on the
// next turn of the event loop.
#include <QProxyStyle>

class CFrameProxyStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* pOption = nullptr, const QWidget* pWidget = nullptr,
                  QStyleHintReturn* pReturn = nullptr) const override;
};
