/*
 * Reads and writes the text bodies of declaration files: actions, predicates and, depending on the
 * kind, constants. ReadApdFile loads the bytes, has PrepareApdText settle the line ends and the
 * version, then hands the stream to ReadApdBody, which runs ReadSection twice and through it
 * ReadDeclaration for each record. The version decides which fields a record has. Fields carry no
 * tags, so readers must consume them in exactly the order they were written. Readers report damage
 * as false, and ReadApdFile turns that into a CLoadException.
 */
#include "model/project/ApdFile.h"

#include "model/project/FileVersions.h"
#include "model/project/LoadContext.h"
#include "model/project/LoadException.h"
#include "model/decl/Module.h"
#include "model/project/StreamHelpers.h"
#include "model/project/TypedRecord.h"
#include "model/decl/TypeManager.h"
#include "platform/File.h"

#include <sstream>

namespace {

constexpr int32_t kTypeVoid = -2;
constexpr int32_t kTypeEntity = 2;
constexpr int32_t kTypeAny = 5;
constexpr int32_t kTypeInteger = 6;
constexpr int32_t kTypeBoolean = 7;

// Core predicates of the first files carried no return type; these few did not
// answer a boolean.
int32_t OldCorePredicateType(const CString& name) {
    if (name == "GetMsgData" || name == "ReadBBoard")
        return kTypeAny;
    if (name == "GetMsgType" || name == "NumMembers")
        return kTypeInteger;
    if (name == "GetMsgSender")
        return kTypeEntity;
    return kTypeBoolean;
}

bool ReadTypeIdApd(std::istream& in, int32_t nVersion, int32_t& id) {
    int n = 0;
    if (!ReadTypeId(in, nVersion, n))
        return false;
    id = n;
    return true;
}

// Reads one record in file order: name, return type, parameters, description, editable flag, id,
// terminator. pDecl owns the half-read declaration, so an early false frees it and leaves result
// as passed. True with a null result means the record was sound but is dropped, so the caller must
// test both.
bool ReadDeclaration(std::istream& in, int32_t nVersion, EApdKind kind, bool bPredicate,
                     std::unique_ptr<CFunction>& result, CLoadContext& context) {
    bool* pCompensation = &context.bLineEndCompensation;
    auto pDecl = std::make_unique<CFunction>();
    if (!ReadLengthPrefixedString(in, pDecl->m_strName, pCompensation))
        return false;
    // Actions have no type field, and neither do predicates before kApdPredicateTypeFrom; reading
    // one there would swallow the parameter count that comes next.
    if (!bPredicate)
        pDecl->m_nReturnType = kTypeVoid;
    else if (nVersion < kApdPredicateTypeFrom)
        pDecl->m_nReturnType = kTypeBoolean;
    else if (!ReadTypeIdApd(in, nVersion, pDecl->m_nReturnType))
        return false;
    int32_t nParams = 0;
    if (!ReadRecordCount(in, nParams))
        return false;
    const CTypedRecordFormat format{ReadTypeId, nVersion, nVersion >= kApdDescriptionsFrom, false, pCompensation};
    for (int32_t i = 0; i < nParams; ++i) {
        auto pParam = std::make_unique<CParam>();
        if (!ReadParamRecord(in, format, *pParam))
            return false;
        pDecl->m_params.Add(std::move(pParam));
    }
    int32_t bEditable = 0, nId = 0, nTerminator = 0;
    if (!ReadLengthPrefixedString(in, pDecl->m_strDescription, pCompensation) || !ReadDecimal(in, bEditable) ||
        !ReadDecimal(in, nId) || !ReadDecimal(in, nTerminator) || nTerminator != 1)
        return false;
    pDecl->m_bCore = bEditable ? 0 : 1;
    pDecl->m_nId = nId;
    // This has to wait for the editable flag, which is stored after the parameters. In such an old
    // file a non-editable NumMembers starts as boolean (7) and ends as integer (6), while an
    // editable one of that name stays boolean.
    if (bPredicate && nVersion < kApdPredicateTypeFrom && !bEditable)
        pDecl->m_nReturnType = OldCorePredicateType(pDecl->m_strName);
    // The core file supplies the core declarations; copies of them elsewhere go.
    if (kind == EApdKind::core || bEditable)
        result = std::move(pDecl);
    return true;
}

bool ReadSection(std::istream& in, int32_t nVersion, EApdKind kind, bool bPredicates,
                 std::vector<std::unique_ptr<CFunction>>& list, CLoadContext& context) {
    // The keyword ("Actions", "Predicates") is one word and is not checked.
    CString keyword;
    in >> std::ws;
    // Stops at white space without consuming it, or at the end of the text; a section missing
    // altogether leaves the keyword empty and fails below.
    for (int c; (c = in.peek()) != std::char_traits<char>::eof() && c != ' ' && c != '\t' && c != '\n' &&
                c != '\r' && c != '\v' && c != '\f';)
        keyword.str().push_back(char(in.get()));
    if (keyword.IsEmpty())
        return false;
    int32_t n = 0;
    if (!ReadRecordCount(in, n))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<CFunction> pDecl;
        if (!ReadDeclaration(in, nVersion, kind, bPredicates, pDecl, context))
            return false;
        if (pDecl)
            list.push_back(std::move(pDecl));
    }
    return true;
}

}  // namespace

bool PrepareApdText(const std::string& bytes, std::string& text, int32_t& nVersion) {
    {
        // The version is needed from the raw bytes first, because it decides whether they may be
        // taken unchanged.
        std::istringstream in(bytes);
        if (!ReadDecimal(in, nVersion))
            return false;
    }
    if (nVersion >= kApdBinaryFrom) {
        text = bytes;
        return true;
    }
    // What a text-mode stream delivered: CR LF as LF, a lone CR kept, Ctrl-Z the end.
    text.clear();
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x1a')
            break;
        // Only the CR of a pair is skipped; its LF is copied on the next round. CR CR LF therefore
        // becomes CR LF, and a CR as the last byte stays.
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text.push_back(c);
    }
    std::istringstream in(text);
    return ReadDecimal(in, nVersion);
}

bool ReadApdBody(std::istream& in, int32_t nVersion, EApdKind kind, CApdBody& body, CLoadContext& context) {
    // Files of versions 10 and 11 counted every line end inside a string as two.
    context.bLineEndCompensation = nVersion >= kApdLineEndsCountedTwiceFrom && nVersion < kApdBinaryFrom;
    bool* pCompensation = &context.bLineEndCompensation;
    // Actions must come first: the keyword is not checked, so swapped sections would be read with
    // the wrong record layout.
    if (!ReadSection(in, nVersion, kind, false, body.actions, context) ||
        !ReadSection(in, nVersion, kind, true, body.predicates, context))
        return false;
    // No constant count follows in these files; trying to read one would eat into the folder
    // layouts.
    if (nVersion < kApdConstantsFrom || (kind == EApdKind::core && nVersion >= kApdCoreApartFrom))
        return true;
    int32_t n = 0;
    if (!ReadRecordCount(in, n))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        auto pConstant = std::make_unique<CConstant>();
        CString value;
        if (!ReadLengthPrefixedString(in, pConstant->m_strName, pCompensation) ||
            !ReadTypeIdApd(in, nVersion, pConstant->m_nType) || !ReadLengthPrefixedString(in, value, pCompensation))
            return false;
        pConstant->SetInitialValue(value);
        if (nVersion >= kApdDescriptionsFrom && !ReadLengthPrefixedString(in, pConstant->m_strDescription, pCompensation))
            return false;
        // Constants of the other kinds are read in full before they are dropped, which leaves the
        // stream right at the layouts.
        if (kind == EApdKind::project)
            body.constants.push_back(std::move(pConstant));
    }
    return true;
}

CString ApdFormatError(const CString& strFileNamed) { return "Format error in " + strFileNamed + ".   "; }

int32_t ReadApdFile(const CString& strPath, EApdKind kind, const CString& strFileNamed, std::istringstream& in,
                    CApdBody& body) {
    std::vector<uint8_t> file;
    std::string text;
    int32_t nVersion = 0;
    if (!ReadWholeFile(strPath.GetString(), file) ||
        !PrepareApdText(std::string(file.begin(), file.end()), text, nVersion))
        throw CLoadException(ApdFormatError(strFileNamed));
    // Tested before the body is parsed, so a newer format is reported as needing an update and not
    // as damage.
    if (nVersion > kCurrentApdVersion)
        throw CLoadException("Orvalent must be updated to open " + strFileNamed + ".   ");
    if (nVersion < 1)
        throw CLoadException(ApdFormatError(strFileNamed));
    // str() replaces the text and rewinds but keeps the error flags, so the caller must pass a
    // stream with none set. The version number is then skipped, because ReadApdBody starts behind
    // it.
    in.str(text);
    int32_t nSkipped = 0;
    ReadDecimal(in, nSkipped);
    CLoadContext context;
    if (!ReadApdBody(in, nVersion, kind, body, context))
        throw CLoadException(ApdFormatError(strFileNamed));
    return nVersion;
}

// Mirrors ReadDeclaration for the current version. The core flag is stored inverted, as editable:
// a core declaration with id 37 ends in 0 37 1.
void WriteApdDeclaration(std::ostream& out, const CFunction& declaration, bool bPredicate) {
    WriteLengthPrefixedString(out, declaration.GetName());
    if (bPredicate)
        WriteDecimal(out, declaration.GetReturnType());
    out.put('\n');
    const CVariables<CParam>& params = declaration.GetParams();
    WriteDecimal(out, params.GetSize());
    out.put('\n');
    for (int i = 0; i < params.GetSize(); ++i)
        WriteParamRecord(out, *params.GetAt(i), false);
    WriteLengthPrefixedString(out, declaration.GetDescription());
    out << (declaration.IsCore() ? '0' : '1') << ' ';
    WriteDecimal(out, declaration.GetId());
    out << " 1\n";
}

void WriteApdBody(std::ostream& out, const CModule& module, EApdKind kind, const CVariables<CConstant>* pConstants) {
    const bool bCoreFile = kind == EApdKind::core;
    WriteDecimal(out, kCurrentApdVersion);
    out.put('\n');
    // Counts first, since the reader needs the number before the records. Both loops must keep the
    // same filter, or count and records disagree. Only direct children are looked at, and
    // composites among them are passed over.
    auto writeSection = [&](const char* keyword, const CFunctionComposite& list, bool bPredicates) {
        out << keyword << '\n';
        int n = 0;
        for (const auto& pDecl : list.GetChildren())
            if (!pDecl->IsComposite() && pDecl->IsCore() == bCoreFile)
                ++n;
        WriteDecimal(out, n);
        out.put('\n');
        for (const auto& pDecl : list.GetChildren())
            if (!pDecl->IsComposite() && pDecl->IsCore() == bCoreFile)
                WriteApdDeclaration(out, *pDecl, bPredicates);
    };
    writeSection("Actions", module.GetActions(), false);
    writeSection("Predicates", module.GetPredicates(), true);
    if (bCoreFile)
        return;
    // The reader expects a constant count in module files too, so having none is written as 0.
    if (kind == EApdKind::module || !pConstants) {
        out << "0\n";
        return;
    }
    WriteDecimal(out, pConstants->GetSize());
    out.put('\n');
    for (int i = 0; i < pConstants->GetSize(); ++i) {
        const CConstant& constant = *pConstants->GetAt(i);
        WriteLengthPrefixedString(out, constant.GetName());
        out.put(' ');
        WriteDecimal(out, constant.GetType());
        out.put(' ');
        WriteLengthPrefixedString(out, constant.GetInitialValue());
        WriteLengthPrefixedString(out, constant.GetDescription());
        out.put('\n');
    }
}
