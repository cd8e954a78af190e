#pragma once
// The record the declaration files (APD, TPD) hold for a parameter, a class
// member and a method: a name, a type id, one number (a parameter's direction,
// a member's or a method's static flag) and, in files of a version that has
// them, a description. The two files differ in how a type id is read and in
// where the description stands: on the record's line (APD) or on the next (TPD).
#include "platform/String.h"

#include <cstdint>
#include <istream>
#include <ostream>

class CParam;

struct CTypedRecord {
    CString strName;
    int32_t nType = 0;
    int32_t nValue = 0;
    CString strDescription;
};

struct CTypedRecordFormat {
    bool (*readTypeId)(std::istream& in, int nVersion, int& id);
    int32_t nVersion = 0;
    bool bDescriptions = true;            // the file's version has descriptions
    bool bDescriptionOnNextLine = false;   // TPD
    bool* pbLineEndCompensation = nullptr;   // old APD files (ReadLengthPrefixedString)
};

// False when a field is missing or the number lies outside 0 to nMaxValue.
bool ReadTypedRecord(std::istream& in, const CTypedRecordFormat& format, int32_t nMaxValue, CTypedRecord& record);
void WriteTypedRecord(std::ostream& out, const CTypedRecord& record, bool bDescriptionOnNextLine);

// A parameter's record: its direction (0 to 2) is the number.
bool ReadParamRecord(std::istream& in, const CTypedRecordFormat& format, CParam& param);
void WriteParamRecord(std::ostream& out, const CParam& param, bool bDescriptionOnNextLine);
