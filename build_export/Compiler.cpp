#include "build_export/Compiler.h"

#include "build_export/SimBehavior.h"
#include "build_export/SimFile.h"
#include "build_export/SimSections.h"
#include "model/canvas/Behavior.h"
#include "model/canvas/BehaviorComposite.h"
#include "model/decl/Catalog.h"
#include "model/decl/CheckingContext.h"
#include "model/decl/FunctionNameCache.h"
#include "model/OutputWindow.h"
#include "model/project/StreamHelpers.h"
#include "model/decl/TypeManager.h"
#include "model/project/LoadThreads.h"
#include "platform/FileNameText.h"
#include "platform/File.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "platform/SafeWrite.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>

const char* const kOwnBimPackage = "<bim file>";

namespace {

constexpr const char* kAborted = " (compile aborted)";

// A package list entry equal to the name ignoring case, or -1.
int FindPackage(const std::vector<CString>& list, const CString& name) {
    for (int i = 0; i < int(list.size()); ++i)
        if (list[size_t(i)].CompareNoCase(name) == 0)
            return i;
    return -1;
}

// Opens and closes a packaging edit, as every packaging edit begins: each
// behaviour's package takes the list's spelling, packages the list lacks are
// added, the list is sorted; the working copies are left empty. Not a change the
// user made, so nothing is marked modified.
void BringPackagesUpToDate(std::vector<CString>* pList, CBehaviorComposite& behaviors) {
    std::vector<CString> scratch;
    std::vector<CString>& list = pList ? *pList : scratch;
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i) {
        CBehavior* pBehavior = behaviors.GetBehavior(i);
        const CString strPackage = pBehavior->GetPackage();
        if (strPackage == kMainSimPackage || strPackage == kOwnBimPackage)
            continue;
        const int n = FindPackage(list, strPackage);
        if (n < 0)
            list.push_back(strPackage);
        else
            pBehavior->SetPackage(list[size_t(n)]);
    }
    std::stable_sort(list.begin(), list.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    for (int i = 0; i < behaviors.GetBehaviorCount(); ++i)
        behaviors.GetBehavior(i)->SetWorkingPackage(CString());
}

CString PackageFileOf(const CBehavior& behavior, int32_t nMode, const std::vector<CString>* pList) {
    switch (nMode) {
    case kPackageAllInSim:
        return kMainSimPackage;
    case kPackageAllInBim:
        return behavior.GetName() + ".bim";
    default: {
        CString strPackage = behavior.GetPackage();
        if (strPackage == kOwnBimPackage) {
            strPackage = behavior.GetName() + ".bim";
            if (pList)
                if (const int n = FindPackage(*pList, strPackage); n >= 0)
                    strPackage = (*pList)[size_t(n)];
        }
        return strPackage;
    }
    }
}

class CCompileRun {
public:
    explicit CCompileRun(CCompileProject& project)
        : m_project(project),
          m_paths(MakeSimPaths(project.strSimSetting, project.strProjectPath)),
          m_page(project.page),
          m_context(project.catalog, project.types, project.options, m_page),
          m_hierarchies(project.descriptors) {}

    CCompileResult Run();

private:
    // The behaviours of one file, in the order they are written.
    struct CFileGroup {
        CString strFile;                     // kMainSimPackage: the compiled file
        std::vector<CBehavior*> behaviors;
        size_t nFirst = 0;                   // its first behaviour among all those compiled
    };
    // The package file being written.
    struct COpenPackage {
        CSimFileWriter out;
        bool bOpened = false;
        int nErrors = 0;
        int nWarnings = 0;
    };

    bool PrepareTarget();
    void CompileAll(std::ostream& sim);
    std::vector<CFileGroup> GroupByFile();
    bool CheckPackages(const std::vector<CFileGroup>& groups);
    CString PackageRefusal(const CFileGroup& group, const std::vector<CFileGroup>& groups) const;
    void BeginFile(const CFileGroup& group, std::ostream& sim);
    void EndFile(const CFileGroup& group);
    void PlaceHeldPackages();
    void Finish(bool bWritten);
    void FinishCancelled();
    void AbortBeforeWriting(int nErrors = 1);
    CString Summary(const CString& strFile, int nErrors, int nWarnings, const CString& strSuffix) const {
        return FormatCompileSummary(strFile, nErrors, nWarnings, m_project.options.bSuppressWarnings, strSuffix);
    }

    CCompileProject& m_project;
    CSimPaths m_paths;
    COutputPage& m_page;
    CCompileContext m_context;
    CHierarchyIndex m_hierarchies;
    CCompiledCounts m_counts;   // of every behaviour written
    std::unique_ptr<COpenPackage> m_pPackage;
    // What a run that can still be cancelled does to the packages once it
    // cannot be any more: a written one replaces the old one, a failed one
    // removes it.
    struct CHeldPackage {
        CString strPath;
        bool bWritten = false;
    };
    std::vector<CHeldPackage> m_heldPackages;
    std::atomic<bool> m_bCancelled{false};
    int m_nErrors = 0;
    int m_nWarnings = 0;
    CCompileResult m_result;
};

void CCompileRun::AbortBeforeWriting(int nErrors) {
    m_page.AddLine("");
    m_page.AddLine(Summary(m_paths.GetSimFileName(), nErrors, 0, kAborted));
    m_result.nErrors = nErrors;
    m_result.bAborted = true;
}

// The target must be writable and its folder must exist; a missing folder is
// created when the folder above it exists, and nothing is ever written elsewhere.
bool CCompileRun::PrepareTarget() {
    const CString& strSim = m_paths.strSimPath;
    if (FileExists(strSim)) {
        if (IsFileReadOnly(strSim)) {
            m_page.AddLine("ERROR: '" + strSim + "' is read-only.");
            AbortBeforeWriting();
            return false;
        }
        return true;
    }
    if (m_paths.strDirectory.IsEmpty())
        return true;
    std::error_code ec;
    std::filesystem::create_directory(m_paths.strDirectory.str(), ec);
    if (ec == std::errc::no_such_file_or_directory) {
        AfxMessageBox("Target directory for the .sim file does not exist!", MB_OK);
        m_page.AddLine("ERROR: Target directory '" + m_paths.strDirectory + "' does not exist.");
        AbortBeforeWriting();
        return false;
    }
    return true;
}

CCompileResult CCompileRun::Run() {
    m_result.strSimPath = m_paths.strSimPath;
    m_page.SetTextColor(COutputPage::kRed);
    if (!PrepareTarget())
        return m_result;
    // The package set is checked before any file is written: a package that
    // cannot be written, or would overwrite another file of the run, stops it.
    BringPackagesUpToDate(m_project.pPackageList, GetBehaviorComposite(m_project.catalog));
    if (!CheckPackages(GroupByFile()))
        return m_result;

    CSimFileWriter sim;
    if (!sim.Open(m_paths.strTmpPath)) {
        m_context.Error("ERROR: Cannot write '" + m_paths.strTmpPath + "': " + sim.GetError(), COutputLink(),
                        m_nErrors);
        Finish(false);
        return m_result;
    }
    sim << "Sim-Format " << kSimFormat << '\n';
    sim << "File-Version " << GetSimFileVersion(m_project.strSimSetting, m_project.strProjectPath) + 1 << '\n';
    sim << "Hierarchies ";
    m_project.descriptors.WriteSimHierarchies(sim);
    if (m_project.options.bEnableClasses) {
        sim << "Classes ";
        m_project.catalog.WriteClassSpecs(sim, m_context.Checks(), m_nErrors, m_nWarnings);
    } else {
        sim << "Classes 0\n";
    }
    if (m_project.options.bEnableModules)
        sim << "Actions 0\nPredicates 0\n";
    WriteSimActionsPredicates(sim, m_context, m_project.moduleOrder, m_nErrors, m_nWarnings);
    sim << "Globals ";
    m_project.catalog.WriteSimGlobals(sim, m_context.Checks(), m_nErrors);
    m_project.catalog.CheckConstants(m_context.Checks(), m_nErrors);

    m_page.SetTextColor(COutputPage::kBlack);
    sim << "Behaviors ";
    CompileAll(sim);
    if (m_bCancelled) {
        sim.Close();
        FinishCancelled();
        return m_result;
    }

    const bool bWritten = sim.Close();
    if (!bWritten) {
        m_page.SetTextColor(COutputPage::kRed);
        m_context.Error("ERROR: Cannot write '" + m_paths.strTmpPath + "': " + sim.GetError(), COutputLink(),
                        m_nErrors);
    }
    PlaceHeldPackages();
    Finish(bWritten);
    return m_result;
}

namespace {

// An output stream's buffer that appends to a string.
class CStringAppendBuf : public std::streambuf {
public:
    explicit CStringAppendBuf(std::string& text) : m_text(text) {}

protected:
    int_type overflow(int_type ch) override {
        if (!traits_type::eq_int_type(ch, traits_type::eof()))
            m_text.push_back(traits_type::to_char_type(ch));
        return traits_type::not_eof(ch);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        m_text.append(s, size_t(n));
        return n;
    }

private:
    std::string& m_text;
};

// One behaviour compiled on its own: its records, the Build page lines (and
// messages) it gave, its counts.
struct CCompiledBehavior {
    std::string text;
    COutputPage lines{"Build", COutputPage::Deferred()};
    int nErrors = 0;
    int nWarnings = 0;
    CCompiledCounts counts;
};

void CompileOnItsOwn(CCompiledBehavior& out, const CCompileContext& run, const CHierarchyIndex& hierarchies,
                     CBehavior& behavior) {
    // A message box waits among the lines for the thread that shows windows;
    // the only ones a compile can bring up just inform.
    const MessageBoxHandler previous =
        SetThreadMessageBoxHandler([&out](const CString& text, const CString& caption, UINT nType) {
            out.lines.Defer([=] { ShowMessageBox(text, caption, nType); });
            return MessageBoxDefaultAnswer(nType);
        });
    struct CRestore {
        const MessageBoxHandler& previous;
        ~CRestore() { SetThreadMessageBoxHandler(previous); }
    } restore{previous};
    CStringAppendBuf buffer(out.text);
    std::ostream stream(&buffer);
    const CCompileContext context(run, out.lines);
    CompileBehavior(stream, context, hierarchies, behavior, out.nErrors, out.nWarnings, &out.counts);
}

}  // namespace

// By the files written, in byte order ("<sim file>" before letters).
std::vector<CCompileRun::CFileGroup> CCompileRun::GroupByFile() {
    const CBehaviorComposite& list = GetBehaviorComposite(m_project.catalog);
    std::map<CString, std::vector<CBehavior*>> files;
    files[kMainSimPackage];
    for (int i = 0; i < list.GetBehaviorCount(); ++i) {
        CBehavior* pBehavior = list.GetBehavior(i);
        const CString strFile = PackageFileOf(*pBehavior, m_project.nPackagingMode, m_project.pPackageList);
        files[strFile].push_back(pBehavior);
    }
    std::vector<CFileGroup> groups;
    for (auto& [strFile, behaviors] : files) {
        CFileGroup& group = groups.emplace_back();
        group.strFile = strFile;
        group.behaviors = std::move(behaviors);
    }
    return groups;
}

// The behaviours of every file are compiled side by side, each to text and
// lines of its own. Those go to the file and the page in the files' order as
// soon as a behaviour and those before it are done: the same bytes and lines
// as one behaviour after the other. Each file is begun when its turn comes and
// ended when the next one's does. Each behaviour's compile changes only its own
// canvases; the rest of the project is only read meanwhile.
void CCompileRun::CompileAll(std::ostream& sim) {
    GetBehaviorComposite(m_project.catalog).SortByName();
    // From here on the catalog's tree stays as it is, so names resolve once, and
    // the behaviours share the cache and the index.
    CFunctionNameCache functions;
    functions.FillAll(m_project.catalog);
    m_context.IndexBehaviors();
    struct CCacheScope {
        CCompileContext& context;
        ~CCacheScope() { context.SetFunctionNameCache(nullptr); }
    } scope{m_context};
    m_context.SetFunctionNameCache(&functions);

    std::vector<CFileGroup> groups = GroupByFile();
    std::vector<CBehavior*> order;
    for (CFileGroup& group : groups) {
        group.nFirst = order.size();
        order.insert(order.end(), group.behaviors.begin(), group.behaviors.end());
    }
    std::vector<CCompiledBehavior> compiled(order.size());
    size_t nNext = 0;                    // the next file to begin
    const CFileGroup* pOpen = nullptr;   // the file being written
    // Ends and begins files until the one behaviour i goes to is open; past the
    // last behaviour, until every file is done.
    auto turnTo = [&](size_t i) {
        while (!pOpen || i >= pOpen->nFirst + pOpen->behaviors.size()) {
            if (pOpen)
                EndFile(*pOpen);
            pOpen = nNext < groups.size() ? &groups[nNext++] : nullptr;
            if (!pOpen)
                return;
            BeginFile(*pOpen, sim);
        }
    };
    auto compile = [&](size_t i) {
        if (m_bCancelled)
            return;
        compiled[i].lines.SetTextColor(COutputPage::kBlack);
        CompileOnItsOwn(compiled[i], m_context, m_hierarchies, *order[i]);
    };
    auto deliver = [&](size_t i) {
        if (m_bCancelled)
            return;
        turnTo(i);
        CCompiledBehavior& one = compiled[i];
        const bool bSim = pOpen->strFile == kMainSimPackage;
        if (bSim || m_pPackage->bOpened) {   // a package that could not be opened takes nothing
            one.lines.ReplayOnto(m_page);
            (bSim ? sim : m_pPackage->out).write(one.text.data(), std::streamsize(one.text.size()));
            (bSim ? m_nErrors : m_pPackage->nErrors) += one.nErrors;
            (bSim ? m_nWarnings : m_pPackage->nWarnings) += one.nWarnings;
            m_counts.nRectangles += one.counts.nRectangles;
            m_counts.nConditions += one.counts.nConditions;
            m_counts.nConnectors += one.counts.nConnectors;
        }
        std::string().swap(one.text);   // written: the memory can go
        if (m_project.pProgress && !m_project.pProgress->Continue(i + 1, order.size()))
            m_bCancelled = true;
    };
    RunLoadJobsInOrder(order.size(), compile, deliver);
    if (!m_bCancelled)
        turnTo(order.size());
    else if (pOpen)
        EndFile(*pOpen);   // only to drop what it wrote
}

// Every refused package is reported with a summary of its own, then the run's
// summary; nothing is written. False when any package was refused.
bool CCompileRun::CheckPackages(const std::vector<CFileGroup>& groups) {
    int nRefused = 0;
    for (const CFileGroup& group : groups) {
        if (group.strFile == kMainSimPackage)
            continue;
        const CString strRefusal = PackageRefusal(group, groups);
        if (strRefusal.IsEmpty())
            continue;
        int nErrors = 0;
        m_page.SetTextColor(COutputPage::kRed);
        m_context.Error(strRefusal, COutputLink(), nErrors);
        m_page.AddLine(Summary(group.strFile, nErrors, 0, kAborted));
        nRefused += nErrors;
    }
    if (nRefused == 0)
        return true;
    AbortBeforeWriting(nRefused);
    return false;
}

// Why a package cannot be written (its error line), or nothing. Package names
// come from behaviour files, so they may name any file: one that is not a bare
// name in the compiled file's folder, or that is one of the run's other files,
// would be written somewhere else or destroy that file.
CString CCompileRun::PackageRefusal(const CFileGroup& group, const std::vector<CFileGroup>& groups) const {
    std::vector<CString> names;
    for (const CBehavior* pBehavior : group.behaviors)
        names.push_back(pBehavior->GetName());
    std::stable_sort(names.begin(), names.end(),
                     [](const CString& a, const CString& b) { return a.CompareNoCase(b) < 0; });
    CString strBehaviors;
    for (const CString& strName : names)
        strBehaviors += (strBehaviors.IsEmpty() ? "" : ", ") + strName;
    const CString strPackage = group.strFile;
    const CString strStart = "ERROR: Package '" + strPackage + "' of " + strBehaviors;
    if (!IsBareFileName(strPackage))
        return strStart + " is not a file name in the folder of the compiled file.";
    const CString strPath = m_paths.GetPackagePath(strPackage);
    if (IsSameFile(strPath, m_paths.strSimPath))
        return strStart + " would overwrite the compiled file '" + m_paths.strSimPath + "'.";
    if (IsSameFile(strPath, m_paths.strTmpPath))
        return strStart + " would overwrite the compile's temporary file '" + m_paths.strTmpPath + "'.";
    if (strPackage.Right(4).CompareNoCase(".bim") != 0)
        return strStart + " is not a package file name (*.bim).";
    for (const CFileGroup& other : groups)
        if (&other != &group && other.strFile != kMainSimPackage &&
            IsSameFile(strPath, m_paths.GetPackagePath(other.strFile)))
            return strStart + " is the same file as package '" + other.strFile + "'.";
    if (FileExists(strPath) && IsFileReadOnly(strPath))
        return "ERROR: '" + FileNameText(strPath) + "' is read-only.";
    return CString();
}

// The compiled file's behaviour count, or a package's file opened and its
// header. A package is written to a temporary name first, so that a
// package that fails (errors, or a write that did not get through) never leaves
// a partial file behind.
void CCompileRun::BeginFile(const CFileGroup& group, std::ostream& sim) {
    if (group.strFile == kMainSimPackage) {
        sim << group.behaviors.size() << '\n';
        return;
    }
    m_pPackage = std::make_unique<COpenPackage>();
    CSimFileWriter& out = m_pPackage->out;
    m_pPackage->bOpened = out.Open(m_paths.GetPackagePath(group.strFile) + ".tmp");
    if (!m_pPackage->bOpened)
        return;
    out << "Sim-Format " << kSimFormat << '\n';
    out << "Sim-File ";
    WriteLengthPrefixedString(out, m_paths.GetSimFileName());
    out << '\n';
    out << "Behaviors " << group.behaviors.size() << '\n';
}

// A package's counters and summary add into the run's. Like every failed
// package, the previous one is removed too, so the engine cannot load a package
// that no longer matches the compiled file. While the run can be cancelled the
// replacing and the removing wait for its end.
void CCompileRun::EndFile(const CFileGroup& group) {
    if (group.strFile == kMainSimPackage)
        return;
    const CString& strName = group.strFile;
    const CString strPath = m_paths.GetPackagePath(strName);
    const CString strTmp = strPath + ".tmp";
    COpenPackage& package = *m_pPackage;
    if (m_bCancelled) {
        if (package.bOpened)
            package.out.Close();
        std::remove(strTmp.GetString());
        m_pPackage.reset();
        return;
    }
    int nErrors = package.nErrors;   // the package goes before the summary
    const int nWarnings = package.nWarnings;
    const bool bWritten = package.bOpened && package.out.Close();
    if (!bWritten) {
        m_page.SetTextColor(COutputPage::kRed);
        m_context.Error("ERROR: Cannot write '" + FileNameText(strPath) + "': " + package.out.GetError(), COutputLink(), nErrors);
    }
    m_nErrors += nErrors;
    m_nWarnings += nWarnings;
    m_pPackage.reset();
    const bool bHold = m_project.pProgress != nullptr;
    if (bHold)
        m_heldPackages.push_back({strPath, nErrors == 0});
    else if (CString strWhy; nErrors == 0 && !SafeRenameOver(strTmp, strPath, &strWhy)) {
        m_page.SetTextColor(COutputPage::kRed);
        m_context.Error("ERROR: " + strWhy, COutputLink(), nErrors);
        ++m_nErrors;
    }
    if (nErrors == 0) {
        m_page.SetTextColor(COutputPage::kBlack);
        m_page.AddLine(Summary(strName, nErrors, nWarnings, ""));
        return;
    }
    std::remove(strTmp.GetString());
    if (!bHold)
        std::remove(strPath.GetString());
    m_page.SetTextColor(COutputPage::kRed);
    m_page.AddLine(Summary(strName, nErrors, nWarnings, kAborted));
}

// The held packages replace the old ones. One that cannot is reported now,
// after its summary, and fails the run as a package with errors does.
void CCompileRun::PlaceHeldPackages() {
    for (const CHeldPackage& held : m_heldPackages) {
        const CString& strPath = held.strPath;
        const CString strTmp = strPath + ".tmp";
        if (!held.bWritten) {
            std::remove(strPath.GetString());
            continue;
        }
        if (CString strWhy; !SafeRenameOver(strTmp, strPath, &strWhy)) {
            m_page.SetTextColor(COutputPage::kRed);
            m_context.Error("ERROR: " + strWhy, COutputLink(), m_nErrors);
            std::remove(strTmp.GetString());
            std::remove(strPath.GetString());
        }
    }
    m_heldPackages.clear();
}

// Nothing written replaces anything: the temporary files go.
void CCompileRun::FinishCancelled() {
    std::remove(m_paths.strTmpPath.GetString());
    for (const CHeldPackage& held : m_heldPackages)
        std::remove((held.strPath + ".tmp").GetString());
    m_heldPackages.clear();
    m_page.SetTextColor(COutputPage::kRed);
    m_page.AddLine("Compile cancelled.");
    m_page.AddLine("");
    m_page.AddLine(Summary(m_paths.GetSimFileName(), m_nErrors, m_nWarnings, kAborted));
    m_result.nErrors = m_nErrors;
    m_result.nWarnings = m_nWarnings;
    m_result.bAborted = true;
    m_result.bCancelled = true;
}

void CCompileRun::Finish(bool bWritten) {
    CString strSuffix;
    const CString& strSim = m_paths.strSimPath;
    const CString& strTmp = m_paths.strTmpPath;
    if (m_nErrors == 0 && bWritten) {
        m_page.SetTextColor(COutputPage::kBlack);
        // Every behaviour was written when there is no error.
        const CCompiledCounts& counts = m_counts;
        CString text;
        m_page.AddLine("");
        text.Format("# of rectangles = %d", counts.nRectangles);
        m_page.AddLine(text);
        text.Format("# of conditions = %d", counts.nConditions);
        m_page.AddLine(text);
        text.Format("# of connectors = %d", counts.nConnectors);
        m_page.AddLine(text);
        if (CompareSimFiles(strSim, strTmp) == 0) {
            std::remove(strTmp.GetString());
            strSuffix = " (no change)";
            m_result.bUnchanged = true;
        } else if (CString strWhy; !SafeRenameOver(strTmp, strSim, &strWhy)) {
            // The old file stays whole.
            m_page.SetTextColor(COutputPage::kRed);
            m_context.Error("ERROR: " + strWhy, COutputLink(), m_nErrors);
        }
    }
    if (m_nErrors > 0) {
        m_page.SetTextColor(COutputPage::kRed);
        std::remove(strTmp.GetString());
        strSuffix = kAborted;
        m_result.bAborted = true;
    }
    m_page.AddLine("");
    m_page.AddLine(Summary(m_paths.GetSimFileName(), m_nErrors, m_nWarnings, strSuffix));
    m_result.nErrors = m_nErrors;
    m_result.nWarnings = m_nWarnings;
}

}  // namespace

CCompileResult Compile(CCompileProject& project) {
    CCompileRun run(project);
    return run.Run();
}

int GetSimFileVersion(const CString& strSimSetting, const CString& strProjectPath) {
    return ReadSimFileVersion(MakeSimPaths(strSimSetting, strProjectPath).strSimPath);
}
