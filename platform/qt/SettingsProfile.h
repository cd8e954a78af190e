#pragma once
// The profile on QSettings: an INI file in the user's configuration folder
// (organisation "KWX", application "Orvalent"). Sections are INI groups.
#include "platform/Profile.h"

#include <QSettings>
#include <memory>

class CSettingsProfile : public CProfile {
public:
    CSettingsProfile();                                 // the user's profile
    explicit CSettingsProfile(const QString& iniPath);  // a given file (tests)
    ~CSettingsProfile() override;

    CString GetProfileString(const CString& section, const CString& entry, const CString& def = CString()) const override;
    int GetProfileInt(const CString& section, const CString& entry, int def) const override;
    bool GetProfileBinary(const CString& section, const CString& entry, std::vector<uint8_t>& bytes) const override;
    bool WriteProfileString(const CString& section, const CString& entry, const CString& value) override;
    bool WriteProfileInt(const CString& section, const CString& entry, int value) override;
    bool WriteProfileBinary(const CString& section, const CString& entry, const std::vector<uint8_t>& bytes) override;
    bool RemoveProfileEntry(const CString& section, const CString& entry) override;
    bool RemoveProfileSection(const CString& section) override;
    bool Sync();   // false when the file cannot be written

private:
    std::unique_ptr<QSettings> m_settings;
};
