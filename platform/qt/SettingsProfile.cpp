/*
 * Keeps profile entries in QSettings under "section/entry" keys. Reads tell a missing entry from a
 * stored one by the validity of the variant, so a stored empty text does not fall back to the
 * default. Writes change the settings in memory and QSettings saves them later; Sync or the
 * destructor forces that, and only Sync reports the outcome.
 */
#include "platform/qt/SettingsProfile.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QVariant>

namespace {

QString Key(const CString& section, const CString& entry) {
    return QString::fromUtf8(section.GetString()) + '/' + QString::fromUtf8(entry.GetString());
}

bool IsValidUtf8(const CString& text) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() returns a lazy object: the conversion to QString is what runs the decoder, and
    // without it hasError() would have nothing to report.
    const QString decoded = decoder.decode(QByteArrayView(text.GetString(), text.GetLength()));
    (void)decoded;
    return !decoder.hasError();
}

}  // namespace

CSettingsProfile::CSettingsProfile()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "KWX", "Orvalent")) {}

CSettingsProfile::CSettingsProfile(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

CSettingsProfile::~CSettingsProfile() {
    m_settings->sync();
}

CString CSettingsProfile::GetProfileString(const CString& section, const CString& entry, const CString& def) const {
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid())
        return def;
    // Texts that are not UTF-8 (paths or names in another encoding) were kept as bytes.
    const QByteArray bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    return CString(std::string(bytes.constData(), size_t(bytes.size())));
}

int CSettingsProfile::GetProfileInt(const CString& section, const CString& entry, int def) const {
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid())
        return def;
    int value = def;
    // A number set in this session is still an int variant, while one loaded from the INI file is
    // a string; toString covers both. Text that does not parse gives the default.
    return ParseProfileInt(CString(v.toString().toStdString()), value) ? value : def;
}

// A missing entry returns false and leaves the caller's bytes untouched; a stored empty one
// returns true and clears them.
bool CSettingsProfile::GetProfileBinary(const CString& section, const CString& entry, std::vector<uint8_t>& bytes) const {
    const QVariant v = m_settings->value(Key(section, entry));
    if (!v.isValid())
        return false;
    const QByteArray data = v.toByteArray();
    bytes.assign(data.constData(), data.constData() + data.size());
    return true;
}

bool CSettingsProfile::WriteProfileString(const CString& section, const CString& entry, const CString& value) {
    // QString would turn invalid UTF-8 into replacement characters, so such a value is stored as a
    // byte array, whose type tells GetProfileString to return it unchanged.
    if (IsValidUtf8(value))
        m_settings->setValue(Key(section, entry), QString::fromUtf8(value.GetString(), value.GetLength()));
    else
        m_settings->setValue(Key(section, entry), QByteArray(value.GetString(), value.GetLength()));
    return m_settings->status() == QSettings::NoError;
}

bool CSettingsProfile::WriteProfileInt(const CString& section, const CString& entry, int value) {
    m_settings->setValue(Key(section, entry), value);
    return m_settings->status() == QSettings::NoError;
}

bool CSettingsProfile::WriteProfileBinary(const CString& section, const CString& entry, const std::vector<uint8_t>& bytes) {
    m_settings->setValue(Key(section, entry),
                         QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    return m_settings->status() == QSettings::NoError;
}

// Removing an entry that does not exist is no error, so true does not mean that there was one.
bool CSettingsProfile::RemoveProfileEntry(const CString& section, const CString& entry) {
    m_settings->remove(Key(section, entry));
    return true;
}

// QSettings removes a group with everything below it, so no entry needs to be named.
bool CSettingsProfile::RemoveProfileSection(const CString& section) {
    m_settings->remove(QString::fromUtf8(section.GetString()));
    return true;
}

// Also takes in changes other processes have made to the file meanwhile.
bool CSettingsProfile::Sync() {
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
