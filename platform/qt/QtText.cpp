#include "platform/qt/QtText.h"

#include "platform/Utf8Text.h"

#include <algorithm>

QString ToDisplay(const CString& text) {
    const std::string& bytes = text.str();
    // Names and labels are nearly always ASCII, the same code points in both.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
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
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        const int b = u >= 0x80 && u < 0xA0 && Cp1252ToUnicode(static_cast<unsigned char>(u)) == 0
                          ? int(u)   // an undefined byte shown as its C1 control
                          : UnicodeToCp1252(u);
        out += b >= 0 ? char(b) : '?';
    }
    return CString(std::move(out));
}
