/*
 * Turns specification text into catalog classes in one all-or-nothing pass, and can run the
 * external Java generator that writes such text. A cursor moves forward through the text while
 * recursive-descent methods read keywords, build classes, members, methods and parameters, and
 * attach them to the catalog at once instead of at the end. Because half-read state is therefore
 * live, new classes are recorded as they are created and existing ones are copied before their
 * first change, so that a failure can be undone. The file functions at the end wrap the parser:
 * they fetch the text, show errors in message boxes and update the tree. The generator path runs a
 * process in a temporary folder and then joins the ordinary file path.
 */
#include "model/decl/ClassSpecImport.h"

#include "model/project/CatalogTree.h"
#include "model/decl/Catalog.h"
#include "model/project/LoadException.h"
#include "model/TextHelpers.h"
#include "model/decl/TypeManager.h"
#include "model/decl/UserType.h"
#include "platform/File.h"
#include "platform/FileNameText.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

const char* const kClassSpecOutputFile = "auto_class_spec.txt";
const char* const kClassSpecErrorFile = "auto_error.txt";

namespace {

// A real specification is a few classes; these bounds keep a damaged or hostile
// file from taking the editor's memory or time.
constexpr size_t kMaxSpecBytes = 2 * 1024 * 1024;
constexpr int kMaxTokenLength = 4096;
constexpr int kMaxTextLength = 65536;      // a description or a parameter list
constexpr size_t kMaxCreatedClasses = 1000;
constexpr int kMaxEntriesPerClass = 10000;

// Padding appended to texts shown in a message box. Parser messages are kept without it, and
// ReadClassSpecFile adds it at the point of display.
const char* const kBlanks = "     ";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

[[noreturn]] void Raise(const CString& message) { throw CLoadException(message); }

// The first word of a text as a message can show it: at most 40 characters,
// control bytes as "?".
CString FirstTokenShown(const std::string& text) {
    constexpr size_t kShown = 40;
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    std::string token;
    for (; i < text.size() && !IsSpace(text[i]) && token.size() < kShown; ++i)
        token += static_cast<unsigned char>(text[i]) < 0x20 ? '?' : text[i];
    return CString(token);
}

// The dialogs' messages end in blanks meant for a message box of their own.
[[noreturn]] void RaiseCheck(CString message) {
    // Trailing blanks go here because ReadClassSpecFile adds its own, so a dialog message would
    // otherwise be padded twice.
    message.TrimRight();
    throw CLoadException(message);
}

bool EndsWith(const CString& text, char ch) { return !text.IsEmpty() && text[text.GetLength() - 1] == ch; }

template <class T>
std::vector<const T*> ListOf(const CVariables<T>& items) {
    std::vector<const T*> list;
    for (int i = 0; i < items.GetSize(); ++i)
        list.push_back(items.GetAt(i));
    return list;
}

}  // namespace

// What an existing class looked like before this import first touched it.
struct CClassSpecImport::CExistingSnapshot {
    // Not owned. The class has to stay at this address until the parse ends, because Rollback
    // writes the saved content back through this pointer.
    CClass* pClass;
    std::unique_ptr<CClass> copy;
};

CClassSpecImport::CClassSpecImport(CCatalog& catalog, CTypeManager& types, bool bCore, CClassSpecChecks checks)
    : m_catalog(catalog), m_types(types), m_bCore(bCore), m_checks(std::move(checks)) {}

// Defined here rather than in the header because destroying the snapshot list needs the complete
// CExistingSnapshot, which only this file defines.
CClassSpecImport::~CClassSpecImport() = default;

void CClassSpecImport::FormatError() const { Raise("Format error in " + FileNameText(m_strSource)); }

void CClassSpecImport::ParseClassSpec(const CString& text, const CString& strSource) {
    m_strText = text;
    m_strSource = strSource;
    // A new parse starts from clean bookkeeping. Clearing the lists does not undo an earlier
    // successful parse; its classes stay in the catalog and are just no longer reported or rolled
    // back by this object.
    m_nPos = 0;
    m_created.clear();
    m_createdRevived.clear();
    m_existing.clear();
    bool bAnyClass = false;
    try {
        // A text file holds no NUL bytes; one means the file is not what it claims.
        // Junk that does not even start like a specification is told as any
        // other text that does not start with "class".
        if (m_strText.str().size() > kMaxSpecBytes || m_strText.str().find('\0') != std::string::npos) {
            const CString first = FirstTokenShown(m_strText.str());
            if (!first.IsEmpty() && first != "class" && first.Left(2) != "/*")
                Raise("expecting 'class'   \n(received '" + first + "')");
            FormatError();
        }
        for (;;) {
            CString strDescription;
            const CString keyword = ReadSpecToken(strDescription);
            if (keyword.IsEmpty())
                break;   // only white space (or comments) left
            if (keyword != "class")
                Raise("expecting 'class'   \n(received '" + keyword + "')");
            // The comment was read together with the keyword, before the class is known, so it is
            // parked in a field for ParseClass to pick up.
            m_strPendingDescription = strDescription;
            ParseClass();
            bAnyClass = true;
        }
    } catch (const CLoadException&) {
        // Undo runs before the exception leaves, so the caller sees the old catalog by the time it
        // shows the message.
        Rollback();
        throw;
    }
    // The copies are needed only for undoing. The list of created classes is kept, since
    // GetCreatedClasses reports it after success.
    m_existing.clear();
    if (bAnyClass) {
        // The modified mark is set only after the whole text has been read, so neither a failed
        // import nor a text of mere blanks and comments sets it.
        if (m_bCore)
            m_catalog.SetBaseTpdModified(true);
        else
            m_catalog.SetProjectTpdModified(true);
    }
}

// ---- reading the text ----

CString CClassSpecImport::ReadToken() {
    const std::string& s = m_strText.str();
    while (m_nPos < s.size() && IsSpace(s[m_nPos]))
        ++m_nPos;
    const size_t nStart = m_nPos;
    while (m_nPos < s.size() && !IsSpace(s[m_nPos]))
        ++m_nPos;
    if (m_nPos - nStart > size_t(kMaxTokenLength))
        FormatError();
    return CString(s.substr(nStart, m_nPos - nStart));
}

// Gives the rest of the current line from the cursor, not necessarily a whole line, without its
// "\n" or "\r\n". The cursor moves past the line break, and false comes only when nothing is left,
// so a final line break yields no extra empty line.
bool CClassSpecImport::ReadLine(CString& line) {
    const std::string& s = m_strText.str();
    if (m_nPos >= s.size())
        return false;
    size_t nEnd = s.find('\n', m_nPos);
    if (nEnd == std::string::npos)
        nEnd = s.size();
    std::string text = s.substr(m_nPos, nEnd - m_nPos);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    m_nPos = nEnd < s.size() ? nEnd + 1 : nEnd;
    line = CString(std::move(text));
    return true;
}

bool CClassSpecImport::ReadChar(char& ch) {
    const std::string& s = m_strText.str();
    if (m_nPos >= s.size())
        return false;
    ch = s[m_nPos++];
    return true;
}

CString CClassSpecImport::ReadSpecToken(CString& strDescription) {
    strDescription.Empty();
    CString token = ReadToken();
    // An alias and the word after it are skipped, so "alias x class" reads as "class".
    if (token == "alias") {
        ReadToken();
        token = ReadToken();
    }
    if (token.Left(2) != "/*")
        return token;

    // "/**" is dropped; a plain "/*" stays part of the description.
    CString text = token.Left(3) == "/**" ? token.Mid(3) : token;
    const int nEnd = text.Find("*/", token.Left(3) == "/**" ? 0 : 2);
    if (nEnd >= 0) {
        strDescription = text.Left(nEnd);
        CString rest;
        ReadLine(rest);   // what follows "*/" on that line is not read
    } else {
        strDescription = text;
        CString line;
        // A comment that never closes ends with the text.
        while (ReadLine(line)) {
            const int nClose = line.Find("*/");
            if (nClose >= 0) {
                strDescription += line.Left(nClose);
                break;
            }
            strDescription += line;
            // Tested inside the loop as well, so that an unclosed comment stops growing soon after
            // the limit instead of swallowing the rest of the text.
            if (strDescription.GetLength() > kMaxTextLength)
                FormatError();
        }
        if (strDescription.GetLength() > kMaxTextLength)
            FormatError();
    }
    return ReadToken();
}

// ---- the grammar ----

void CClassSpecImport::CheckNewJavaName(const CString& javaName) {
    CString message;
    // A check that was not supplied is skipped, but the tests below it still run, so an empty or
    // malformed name is refused either way.
    if (m_checks.validateJavaName && !m_checks.validateJavaName(javaName, message))
        RaiseCheck(message);
    // Whatever the dialogs accept, a class name must be storable and usable in
    // expressions.
    if (javaName.IsEmpty())
        RaiseCheck("Please specify a class name.");
    if (!IsValidIdentifier(javaName, true))
        RaiseCheck("'" + javaName + "' is an invalid type name.");
}

// Handles three cases alike: a name not seen before is created, an existing class is filled again,
// and a placeholder made by an earlier reference is found by its Java name and completed under the
// type id that others already use.
void CClassSpecImport::ParseClass() {
    const CString strDescription = m_strPendingDescription;
    const CString javaName = ReadToken();
    CClass* pClass = m_catalog.FindClass(javaName, nullptr, true);
    // The check may clear an existing class after asking; keep it first.
    if (pClass)
        RememberExisting(pClass);
    CheckNewJavaName(javaName);
    if (!pClass)
        pClass = CreateClass(javaName);
    pClass->m_strDescription = strDescription;
    ParseClassMembers(*pClass);
}

// Reads entries until a word that is neither "var" nor "method", which must then be "endclass".
// The supplied checks for members and methods run only after that, when the lists are complete and
// clashes between entries can be seen.
void CClassSpecImport::ParseClassMembers(CClass& cls) {
    CString token;
    for (;;) {
        CString strDescription;
        token = ReadSpecToken(strDescription);
        if (token == "var")
            ParseMemberVariable(cls, strDescription);
        else if (token == "method")
            ParseMethod(cls, strDescription);
        else
            break;
        // Members and methods count together, including what an existing class already held. The
        // entry that brings the sum to 10001 is the one that fails.
        if (cls.GetMembers().GetSize() + cls.GetMethods().GetCount() > kMaxEntriesPerClass)
            FormatError();
    }
    if (token != "endclass")
        Raise("expecting 'var' or 'method' or 'endclass'   \n(received '" + token + "')");

    CString message;
    int nIndex = -1;
    if (m_checks.validateMemberVariables &&
        !m_checks.validateMemberVariables(ListOf(cls.GetMembers()), message, nIndex))
        RaiseCheck(message);
    if (m_checks.validateMethods) {
        std::vector<const CMethod*> methods;
        for (int i = 0; i < cls.GetMethods().GetCount(); ++i)
            if (const auto* p = dynamic_cast<const CMethod*>(cls.GetMethods().GetAt(i)))
                methods.push_back(p);
        if (!m_checks.validateMethods(methods, message, nIndex))
            RaiseCheck(message);
    }
}

void CClassSpecImport::ParseStaticAndType(bool& bStatic, int& nType) {
    CString token = ReadToken();
    // "static" is optional: "static int" gives true and the type of "int", while "int" alone gives
    // false and the same type.
    bStatic = token == "static";
    if (bStatic)
        token = ReadToken();
    nType = ResolveSpecType(token);
}

// Tries the type registry first, then the Java names in the catalog, and as a last resort creates
// a class. A reference may therefore come before the class it names: "var b.Customer c" makes an
// empty b.Customer, and a later "class b.Customer" block fills that same class.
int CClassSpecImport::ResolveSpecType(const CString& text) {
    CString name = text;
    if (name == "int")
        name = "integer";
    else if (name == "long")
        name = "entity";
    const int id = m_types.GetTypeId(name);
    if (id != kTypeUnresolved)
        return id;
    if (CClass* pClass = m_catalog.FindClass(name, nullptr, true))
        return pClass->m_nTypeId;
    // A Java class not seen yet: a placeholder that a later block may fill.
    CheckNewJavaName(name);
    return CreateClass(name)->m_nTypeId;
}

// Derives the catalog name from the part after the last dot. For "a.b.Order" it tries "Order",
// then "Order1", "Order2" and so on; the number is always added to the short name, so suffixes do
// not pile up.
CString CClassSpecImport::MakeUniqueClassName(const CString& javaName) const {
    const int nDot = javaName.ReverseFind('.');
    const CString shortName = nDot >= 0 ? javaName.Mid(nDot + 1) : javaName;
    CString name = shortName;
    // Built-in and enumerated type names are taken too: a class named "integer"
    // could never be told apart from the built-in type.
    for (int n = 1; m_catalog.FindClass(name) || m_types.GetTypeId(name) != kTypeUnresolved; ++n)
        name.Format("%s%d", shortName.GetString(), n);
    return name;
}

CClass* CClassSpecImport::CreateClass(const CString& javaName) {
    if (m_created.size() >= kMaxCreatedClasses)
        FormatError();
    auto cls = std::make_unique<CClass>();
    cls->m_strJavaName = javaName;
    cls->m_strName = MakeUniqueClassName(javaName);
    // Must be asked before AddClassType, which gives the name an id and would make the answer true
    // for every class. An id already known here belongs to a deleted class, and Rollback has to
    // treat that one differently.
    const bool bRevived = m_types.GetClassId(javaName) != kTypeUnresolved;
    const int id = m_types.AddClassType(cls->m_strName, javaName, m_bCore);
    // At this point nothing has joined the catalog and the new object is still owned locally, so
    // raising leaves no half-registered class behind.
    if (id == kTypeUnresolved)
        Raise("No free type id for class '" + cls->m_strName + "'");
    cls->m_nTypeId = id;
    cls->m_bCore = m_bCore ? 1 : 0;
    auto* pClass = static_cast<CClass*>(m_catalog.AddType(std::move(cls)));
    // The two lists run in parallel, index by index, and must grow together; Rollback pairs them.
    m_created.push_back(pClass);
    m_createdRevived.push_back(bRevived);
    return pClass;
}

// Keeps a copy only on first contact. Classes created by this import are skipped, since undoing
// removes them entirely, and a second snapshot of the same class would hold changes already made
// by the import.
void CClassSpecImport::RememberExisting(CClass* pClass) {
    for (CClass* p : m_created)
        if (p == pClass)
            return;
    for (const auto& snapshot : m_existing)
        if (snapshot->pClass == pClass)
            return;
    auto snapshot = std::make_unique<CExistingSnapshot>();
    snapshot->pClass = pClass;
    snapshot->copy = std::make_unique<CClass>(*pClass);
    m_existing.push_back(std::move(snapshot));
}

void CClassSpecImport::ParseMemberVariable(CClass& cls, const CString& strDescription) {
    bool bStatic = false;
    int nType = kTypeUnresolved;
    ParseStaticAndType(bStatic, nType);
    // The type was resolved before the name is checked, so a bad name can leave a new placeholder
    // class behind until Rollback removes it.
    const CString name = ReadToken();
    if (!IsValidIdentifier(name, false))
        Raise("invalid member var name '" + name + "'");
    auto member = std::make_unique<CMemberVariable>();
    member->m_strName = name;
    member->m_nType = nType;
    member->SetStatic(bStatic);
    member->m_strDescription = strDescription;
    cls.GetMembers().Add(std::move(member));
}

// Collects the whole call text first and takes it apart afterwards. For "method int add(int a, int
// b)" the token is "add(int", the name "add", and the loop appends " a, int b)" one character at a
// time up to the closing parenthesis. For "add (int a)" the next token is joined on, giving
// "add(int" again.
void CClassSpecImport::ParseMethod(CClass& cls, const CString& strDescription) {
    bool bStatic = false;
    int nReturnType = kTypeUnresolved;
    ParseStaticAndType(bStatic, nReturnType);
    CString call = ReadToken();
    if (call.Find('(') < 0) {
        const CString next = ReadToken();
        if (next.Left(1) != "(")
            Raise("expecting '(' for '" + call + "'");
        call += next;
    }
    const CString name = call.Left(call.Find('('));
    // The list may run over blanks and lines; the call text keeps its "(" so
    // that the arguments can be counted and taken as in any call.
    while (!EndsWith(call, ')')) {
        char ch = 0;
        if (!ReadChar(ch))
            Raise("missing ')', eof reached");
        if (ch == '(')
            Raise("unexpected '('");
        call += CString(ch);
        if (call.GetLength() > kMaxTextLength)
            FormatError();
    }
    if (!IsValidIdentifier(name, false))
        Raise("invalid member var name '" + name + "'");
    auto method = std::make_unique<CMethod>();
    method->m_strName = name;
    method->m_strDescription = strDescription;
    method->m_bStatic = bStatic ? 1 : 0;
    method->m_nReturnType = nReturnType;
    // The class owns the method from here on, and the parameters are added through the returned
    // pointer. If a parameter fails, the incomplete method goes away with the rollback of its
    // class.
    CMethod* pMethod = cls.AddMethod(std::move(method));
    ParseMethodParameters(*pMethod, call);
}

void CClassSpecImport::ParseMethodParameters(CMethod& method, const CString& strCall) {
    const int nCount = CountCallArguments(strCall);
    for (int i = 0; i < nCount; ++i)
        ParseMethodParameter(method, GetCallArgument(strCall, i));
    CString message;
    int nIndex = -1;
    // Runs once per method, after the last parameter, so the check sees the full list in
    // declaration order.
    if (m_checks.validateParams && !m_checks.validateParams(ListOf(method.GetParams()), message, nIndex))
        RaiseCheck(message);
}

void CClassSpecImport::ParseMethodParameter(CMethod& method, const CString& text) {
    // Splits at the first space: "int a" has it at index 3, giving type "int" and name "a". A type
    // without a name is refused.
    const int nBlank = text.Find(' ');
    if (nBlank < 0)
        Raise("invalid method parameter specification '" + text + "'");
    const int nType = ResolveSpecType(text.Left(nBlank));
    const CString name = text.Mid(nBlank + 1);
    if (!IsValidIdentifier(name, false))
        Raise("invalid param name '" + name + "'");
    auto param = std::make_unique<CParam>();
    param->m_strName = name;
    param->m_nType = nType;
    // The text has no word for a direction, so imported parameters are all inputs.
    param->m_nDirection = CParam::in;
    method.GetParams().Add(std::move(param));
}

// Relies on the order of its two halves: existing classes first drop the imported entries, and
// only then are the types those entries may use removed.
void CClassSpecImport::Rollback() {
    // Classes that existed get their members, methods and description back, so
    // nothing refers to a type that is about to go.
    for (const auto& snapshot : m_existing) {
        CClass& cls = *snapshot->pClass;
        cls.m_strDescription = snapshot->copy->m_strDescription;
        cls.m_members.Assign(snapshot->copy->m_members);
        // The method container is replaced by a new one, so pointers into the old one must not be
        // used after this.
        cls.m_methods = std::make_unique<CFunctionComposite>(*snapshot->copy->m_methods);
    }
    m_existing.clear();
    // Newest first, so that the registry's counters go back to where they were.
    for (size_t i = m_created.size(); i-- > 0;) {
        // The id is taken out first because the class object may not be used once it has been
        // removed from the catalog.
        const int id = m_created[i]->m_nTypeId;
        m_catalog.RemoveType(m_created[i]);
        // A deleted class's record that the import revived is deleted again; a new
        // record never referenced outside this import goes for good.
        m_types.DeleteTypeById(id, !m_createdRevived[i]);
    }
    m_created.clear();
    m_createdRevived.clear();
}

// ---- files and the tree ----

const char* const kImportClassSpecTitle = "Import Class Specification";

CString ClassSpecFileFilter() { return CString("Text File (*.") + "txt" + ")|*." + "txt" + "||"; }

CString ClassImportRefusal(bool bCore, bool bBaseTpdReadOnly, bool bProjectTpdReadOnly) {
    // Core classes are written to base.tpd only.
    if (bCore)
        return bBaseTpdReadOnly ? CString("Base.tpd file is read-only.  Cannot import class specification.   ")
                                : CString();
    return bProjectTpdReadOnly ? CString("Project TPD file is read-only.  Cannot import class specification.   ")
                               : CString();
}

namespace {

// The first line of a small text file, at most 1023 characters; false when it
// cannot be opened.
bool ReadFirstLine(const CString& strPath, CString& line) {
    std::ifstream in(strPath.GetString(), std::ios::binary);
    if (!in)
        return false;
    std::string text;
    char ch = 0;
    while (text.size() < 1023 && in.get(ch) && ch != '\n')
        text += ch;
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    line = CString(std::move(text));
    return true;
}

// False means the file cannot be read. A file over the limit returns true with bTooLarge set and
// the text untouched, so callers must test the flag before using the text.
bool ReadSpecText(const CString& strPath, CString& text, bool& bTooLarge) {
    bTooLarge = false;
    std::error_code ec;
    const std::filesystem::path path(strPath.GetString());
    // Folders, pipes and devices are refused before opening; reading from a pipe could wait
    // without end.
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    const auto nSize = std::filesystem::file_size(path, ec);
    if (ec)
        return false;
    if (nSize > kMaxSpecBytes) {
        bTooLarge = true;
        return true;
    }
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(strPath.GetString(), bytes))
        return false;
    text = CString(std::string(bytes.begin(), bytes.end()));
    return true;
}

}  // namespace

bool ReadClassSpecFile(const CString& strPath, CCatalog& catalog, CTypeManager& types, CCatTreeCtrl* pTree,
                       HTREEITEM hTarget, bool bCore, const CClassSpecChecks& checks, const CString* pErrorFile) {
    CString text;
    bool bTooLarge = false;
    if (!ReadSpecText(strPath, text, bTooLarge)) {
        CString line;
        // A generator that failed leaves no specification but may leave an explanation, so that
        // line is preferred. Without an error file the general message is shown.
        if (pErrorFile && ReadFirstLine(*pErrorFile, line))
            AfxMessageBox(line);
        else
            AfxMessageBox("Cannot open " + FileNameText(strPath) + kBlanks);
        return false;
    }
    if (bTooLarge) {
        AfxMessageBox("Format error in " + FileNameText(strPath) + kBlanks);
        return false;
    }
    CClassSpecImport import(catalog, types, bCore, checks);
    try {
        import.ParseClassSpec(text, strPath);
    } catch (const CLoadException& e) {
        AfxMessageBox(e.m_strMessage + kBlanks);
        return false;
    }
    const std::vector<CClass*>& created = import.GetCreatedClasses();
    // The target item may no longer be in the tree by now, so it is looked up before use. Without
    // a tree or target the import still counts and only the display step is skipped.
    if (pTree && hTarget && pTree->ItemExists(hTarget) && !created.empty()) {
        // Placeholders get an item too, since they are catalog classes like the rest. Sorting
        // follows once, after all are in.
        for (const CClass* pClass : created)
            pTree->InsertItem(pClass->m_strName, kCatClass, kCatClass, hTarget);
        pTree->SortItemChildren(hTarget);
        pTree->Expand(hTarget, TVE_EXPAND);
        pTree->RelabelUserTypeItems();
    }
    return !created.empty();
}

// ---- the Java generator ----

std::vector<CString> JavaGeneratorArguments(const CString& strProgramDir, const CString& strOutputDir,
                                            const CString& strClassPath, const CString& strClassNames) {
    // The "." stands for the folder the generator runs in. With a program folder "/p" and a class
    // path "/x.jar" the result is ".:/p:/x.jar"; an empty class path adds no trailing colon.
    CString classPath = ".:" + strProgramDir;
    if (!strClassPath.IsEmpty())
        classPath += ":" + strClassPath;
    std::vector<CString> args{"-classpath", classPath, "com.kitewell.orvalent.util.ClassSpecGenerator", "-o",
                              PathJoin(strOutputDir, kClassSpecOutputFile), "-c"};
    // Each class name is an argument of its own, as a command line would split them.
    const std::string& names = strClassNames.str();
    size_t i = 0;
    while (i < names.size()) {
        while (i < names.size() && IsSpace(names[i]))
            ++i;
        const size_t nStart = i;
        while (i < names.size() && !IsSpace(names[i]))
            ++i;
        // Blanks at the end produce an empty word, which is dropped: " a.B  c.D " gives exactly
        // "a.B" and "c.D".
        if (i > nStart)
            args.emplace_back(names.substr(nStart, i - nStart));
    }
    return args;
}

namespace {

// A new folder for one run of the generator, removed with everything in it when
// the run is over; empty when none could be made.
class CTempFolder {
public:
    CTempFolder() {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "orvalent-classspec-XXXXXX").string();
        // mkdtemp replaces the X characters inside the buffer, so the string must be writable and
        // holds the real path afterwards. The error test comes first, because a failed lookup
        // yields an empty path and the folder would then land in the current directory.
        if (!error && ::mkdtemp(pattern.data()))
            m_strPath = pattern;
    }
    ~CTempFolder() {
        std::error_code error;
        // An empty path means no folder was made, so there is nothing to remove. The error code
        // overload keeps a failed removal from throwing out of the destructor.
        if (!m_strPath.empty())
            std::filesystem::remove_all(m_strPath, error);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    CString GetPath() const { return CString(m_strPath); }

private:
    std::string m_strPath;
};

}  // namespace

bool ImportJavaClass(const CString& strProgramDir, const CString& strClassPath, const CString& strClassNames,
                     CClassToolLauncher& launcher, CCatalog& catalog, CTypeManager& types, CCatTreeCtrl* pTree,
                     HTREEITEM hTarget, bool bCore, const CClassSpecChecks& checks) {
    // Declared first so that it lives until the specification and the error file have been read;
    // its destructor then removes both on every way out.
    const CTempFolder folder;
    if (folder.GetPath().IsEmpty()) {
        AfxMessageBox("Cannot create a temporary folder for the Java class specification generator.     ");
        return false;
    }
    const CString strOutput = PathJoin(folder.GetPath(), kClassSpecOutputFile);
    const CString strError = PathJoin(folder.GetPath(), kClassSpecErrorFile);
    if (!launcher.Run("java", JavaGeneratorArguments(strProgramDir, folder.GetPath(), strClassPath, strClassNames),
                      folder.GetPath(), kJavaGeneratorTimeoutMs)) {
        AfxMessageBox("Cannot execute Java class specification generator.  Make sure that you have Java 1.4 or "
                      "later installed.     ");
        return false;
    }
    // A stop by the user ends quietly, and it has to be tested before reading, which would
    // otherwise report a missing output file.
    if (launcher.WasCancelled())
        return false;
    // A successful launch does not mean the generator succeeded. If it wrote no output, the first
    // line of its error file becomes the message.
    return ReadClassSpecFile(strOutput, catalog, types, pTree, hTarget, bCore, checks, &strError);
}

bool CSpawnLauncher::Run(const CString& strProgram, const std::vector<CString>& args, const CString& strWorkingDir,
                         int nTimeoutMs) {
    // The list borrows the strings' own buffers, so the strings must outlive the spawn call. The
    // program name goes first as argv[0] and a null pointer ends the list, as posix_spawnp
    // requires.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(strProgram.GetString()));
    for (const CString& arg : args)
        argv.push_back(const_cast<char*>(arg.GetString()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // With an empty standard input, a program that asks for input sees the end of file at once
    // instead of waiting until the time-out.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (!strWorkingDir.IsEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, strWorkingDir.GetString());
    // A process group of its own: ending it ends what the program started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's own pid its group id, which is why kill with -pid below reaches
    // the child and its descendants in that group.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int nResult = posix_spawnp(&pid, strProgram.GetString(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (nResult != 0)
        return false;

    // The steady clock is used so that a change of the system time neither shortens nor prolongs
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        // An interrupted wait is tried again. Any other failure ends the loop, since repeating it
        // would not bring a status.
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(-pid, SIGKILL);
            // After the kill this wait collects the child, so that no zombie remains. The status
            // then shows a signal rather than an exit, so a timed-out run still returns true: it
            // was started.
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(-pid, SIGKILL);   // what it left running

    // posix_spawnp reports a missing program only through the child's exit 127.
    return !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
}
