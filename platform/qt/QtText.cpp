/*
 * Converts stored bytes to QString and back, and gathers what could not be stored. FromDisplay
 * reports each character it replaces through a thread-local pointer, which aims at the buffer of
 * the outermost living CTypedTextCheck or is null. With no check alive the "?" goes in silently;
 * otherwise that check's destructor turns the buffer into one message.
 */
#include "platform/qt/QtText.h"

#include "platform/MessageBox.h"
#include "platform/Utf8Text.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace {

thread_local QString* t_pReplaced = nullptr;   // the outermost check's, while one lives

void NoteReplaced(const QString& character) {
    if (t_pReplaced && !t_pReplaced->contains(character))
        *t_pReplaced += character;
}

}  // namespace

QString ToDisplay(const CString& text) {
    const std::string& bytes = text.str();
    // Names and labels are nearly always ASCII, the same code points in both.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    // Windows-1252 lies wholly in the first plane, so each byte gives one unit and the loop fills
    // the uninitialized string exactly.
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* pOut = out.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const char32_t u = Cp1252ToUnicode(b);
        *pOut++ = QChar(char16_t(u != 0 ? u : b));   // undefined bytes stay C1 controls
    }
    return out;
}

CString FromDisplay(const QString& text) {
    std::string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A character beyond the first plane is two units and one "?".
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            NoteReplaced(text.mid(i, 2));
            out += '?';
            ++i;
            continue;
        }
        // Byte 0x81 is shown as U+0081 and comes back as 0x81, so an unedited text survives the
        // round trip.
        const int b = u >= 0x80 && u < 0xA0 && Cp1252ToUnicode(static_cast<unsigned char>(u)) == 0
                          ? int(u)   // an undefined byte shown as its C1 control
                          : UnicodeToCp1252(u);
        if (b < 0)
            NoteReplaced(QString(QChar(u)));
        out += b >= 0 ? char(b) : '?';
    }
    return CString(std::move(out));
}

// A nested check finds the pointer set and leaves it, so its own buffer stays empty and the outer
// one collects. Checks must therefore end in reverse order, as locals do.
CTypedTextCheck::CTypedTextCheck() : m_bOutermost(t_pReplaced == nullptr) {
    if (m_bOutermost)
        t_pReplaced = &m_replaced;
}

CTypedTextCheck::~CTypedTextCheck() {
    if (!m_bOutermost)
        return;
    t_pReplaced = nullptr;
    const CString strMessage = ReplacedCharactersMessage(m_replaced);
    if (strMessage.IsEmpty())
        return;
    // The message is captured by value because the timer fires after this object is gone. Without
    // an application no event loop would run it, so it is shown at once.
    auto tell = [strMessage] { AfxMessageBox(strMessage, MB_OK | MB_ICONINFORMATION | MB_UTF8TEXT); };
    if (QCoreApplication::instance())
        QTimer::singleShot(0, QCoreApplication::instance(), tell);
    else
        tell();
}

CString ReplacedCharactersMessage(const QString& replaced) {
    if (replaced.isEmpty())
        return CString();
    QString text = "The project's files cannot hold these characters; they were replaced by \"?\":";
    for (qsizetype i = 0; i < replaced.size(); ++i) {
        text += ' ';
        text += replaced[i];
        // Both halves of a surrogate pair stay together; a blank between them would leave two
        // invalid units.
        if (replaced[i].isHighSurrogate() && i + 1 < replaced.size())
            text += replaced[++i];
    }
    return CString(text.toUtf8().toStdString());
}
