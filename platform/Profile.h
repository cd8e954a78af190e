#pragma once
// The user's profile: small settings kept between runs (recent files, bar layout,
// tip of the day), addressed by section and entry. The application installs the
// QSettings-backed profile (platform/qt/SettingsProfile.h); until then, and in
// tests, an in-memory profile answers.
#include "platform/String.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class CProfile {
public:
    virtual ~CProfile() = default;
    virtual CString GetProfileString(const CString& section, const CString& entry, const CString& def = CString()) const = 0;
    virtual int GetProfileInt(const CString& section, const CString& entry, int def) const = 0;
    virtual bool GetProfileBinary(const CString& section, const CString& entry, std::vector<uint8_t>& bytes) const = 0;
    virtual bool WriteProfileString(const CString& section, const CString& entry, const CString& value) = 0;
    virtual bool WriteProfileInt(const CString& section, const CString& entry, int value) = 0;
    virtual bool WriteProfileBinary(const CString& section, const CString& entry, const std::vector<uint8_t>& bytes) = 0;
    virtual bool RemoveProfileEntry(const CString& section, const CString& entry) = 0;
    virtual bool RemoveProfileSection(const CString& section) = 0;
};

class CMemoryProfile : public CProfile {
public:
    CString GetProfileString(const CString& section, const CString& entry, const CString& def = CString()) const override;
    int GetProfileInt(const CString& section, const CString& entry, int def) const override;
    bool GetProfileBinary(const CString& section, const CString& entry, std::vector<uint8_t>& bytes) const override;
    bool WriteProfileString(const CString& section, const CString& entry, const CString& value) override;
    bool WriteProfileInt(const CString& section, const CString& entry, int value) override;
    bool WriteProfileBinary(const CString& section, const CString& entry, const std::vector<uint8_t>& bytes) override;
    bool RemoveProfileEntry(const CString& section, const CString& entry) override;
    bool RemoveProfileSection(const CString& section) override;

private:
    std::map<std::pair<CString, CString>, CString> m_values;
};

// The process-wide profile; never null. The caller keeps ownership of what it
// installs and must install null (back to the in-memory one) before destroying it.
CProfile& GetAppProfile();
void SetAppProfile(CProfile* pProfile);

// Integers parse like the registry's text values: optional sign and decimal digits.
bool ParseProfileInt(const CString& text, int& value);
