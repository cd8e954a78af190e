/*
 * Answers the widget animation duration hint with zero and passes every other hint to the
 * underlying style.
 */
#include "ui/frame/FrameProxyStyle.h"

int CFrameProxyStyle::styleHint(StyleHint hint, const QStyleOption* pOption, const QWidget* pWidget,
                                QStyleHintReturn* pReturn) const {
    if (hint == SH_Widget_Animation_Duration)
        return 0;
    return QProxyStyle::styleHint(hint, pOption, pWidget, pReturn);
}
