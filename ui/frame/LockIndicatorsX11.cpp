// The lock keys from the X server's keyboard indicators. Apart from the widget:
// the X11 headers' macros (KeyRelease, None, Bool) collide with Qt's names.
#include "ui/frame/LockIndicators.h"

#include <QGuiApplication>

#ifdef ORVALENT_HAVE_X11
#include <X11/XKBlib.h>
#endif

namespace {

#ifdef ORVALENT_HAVE_X11
// Whether the named keyboard indicator is lit.
bool IndicatorOn(Display* pDisplay, const char* pszName) {
    const Atom atom = XInternAtom(pDisplay, pszName, True);
    Bool bOn = False;
    if (atom == None || !XkbGetNamedIndicator(pDisplay, atom, nullptr, &bOn, nullptr, nullptr))
        return false;
    return bOn != False;
}
#endif

}  // namespace

std::optional<CLockKeyState> ReadLockKeys() {
#ifdef ORVALENT_HAVE_X11
    auto* pX11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (Display* pDisplay = pX11 ? pX11->display() : nullptr) {
        CLockKeyState state;
        state.bCaps = IndicatorOn(pDisplay, "Caps Lock");
        state.bNum = IndicatorOn(pDisplay, "Num Lock");
        state.bScroll = IndicatorOn(pDisplay, "Scroll Lock");
        return state;
    }
#endif
    return std::nullopt;
}
