#include "platform/qt/QtText.h"

#include "platform/Utf8Text.h"

QString ToDisplay(const CString& text) {
    QString out;
    out.reserve(text.GetLength());
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const char32_t u = Cp1252ToUnicode(b);
        out += QChar(char16_t(u != 0 ? u : b));   // undefined bytes stay C1 controls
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
