/*
 * Reads and writes one record of name, type id, number and description, and maps it to a CParam.
 * The parameter functions go through the general ones, so both share one field order; the format
 * supplies the type id reader and tells whether a description follows.
 */
#include "model/project/TypedRecord.h"

#include "model/decl/Variable.h"
#include "model/project/StreamHelpers.h"

bool ReadTypedRecord(std::istream& in, const CTypedRecordFormat& format, int32_t nMaxValue, CTypedRecord& record) {
    int nType = 0;
    if (!ReadLengthPrefixedString(in, record.strName, format.pbLineEndCompensation) ||
        !format.readTypeId(in, format.nVersion, nType) || !ReadDecimal(in, record.nValue) || record.nValue < 0 ||
        record.nValue > nMaxValue)
        return false;
    record.nType = nType;
    // Without descriptions in the format the record ends here, and strDescription keeps what the
    // caller had in it.
    return !format.bDescriptions || ReadLengthPrefixedString(in, record.strDescription, format.pbLineEndCompensation);
}

void WriteTypedRecord(std::ostream& out, const CTypedRecord& record, bool bDescriptionOnNextLine) {
    WriteLengthPrefixedString(out, record.strName);
    out.put(' ');
    WriteDecimal(out, record.nType);
    out.put(' ');
    WriteDecimal(out, record.nValue);
    out.put(bDescriptionOnNextLine ? '\n' : ' ');
    WriteLengthPrefixedString(out, record.strDescription);
    if (!bDescriptionOnNextLine)
        out.put('\n');
}

bool ReadParamRecord(std::istream& in, const CTypedRecordFormat& format, CParam& param) {
    CTypedRecord record;
    // The parameter is changed only after the whole record has been read, so a failure leaves it
    // as it was.
    if (!ReadTypedRecord(in, format, 2, record))
        return false;
    param.SetName(record.strName);
    param.SetType(record.nType);
    param.SetDirection(record.nValue);
    param.SetDescription(record.strDescription);
    return true;
}

void WriteParamRecord(std::ostream& out, const CParam& param, bool bDescriptionOnNextLine) {
    WriteTypedRecord(out, {param.GetName(), param.GetType(), param.GetDirection(), param.GetDescription()},
                     bDescriptionOnNextLine);
}
