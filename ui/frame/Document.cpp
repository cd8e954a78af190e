#include "ui/frame/Document.h"

#include "model/decl/Catalog.h"
#include "model/ModelHooks.h"
#include "model/project/ProjectBar.h"
#include "platform/MessageBox.h"
#include "platform/Path.h"
#include "ui/frame/FrameLogic.h"

namespace {
CString g_strProjectPath;
}

CVelmoraDoc::CVelmoraDoc(CProjectBar& bar) : m_bar(bar) {
    // Model code reports its changes through the hook; they mark this document.
    SetDocumentModifiedHandler([this] { SetModifiedFlag(true); });
}

CVelmoraDoc::~CVelmoraDoc() { SetDocumentModifiedHandler({}); }

CString CVelmoraDoc::GetProjectPath() { return g_strProjectPath; }

CString CVelmoraDoc::GetTitle() const { return m_bar.GetCatalog().GetName(); }

void CVelmoraDoc::Changed() const {
    if (m_onChanged)
        m_onChanged();
}

void CVelmoraDoc::SetModifiedFlag(bool bModified) {
    if (m_bModified == bModified)
        return;
    m_bModified = bModified;
    Changed();
}

bool CVelmoraDoc::OnNewDocument() {
    g_strProjectPath.Empty();
    m_strPathName.Empty();
    m_bar.NewProject();
    m_bModified = false;
    Changed();
    return true;
}

bool CVelmoraDoc::OnOpenDocument(const CString& strPath) {
    const CString strPrevious = g_strProjectPath;
    g_strProjectPath = strPath;
    const bool bOpened = m_bar.OpenProject(strPath);
    if (!bOpened && m_bar.KeptOpenProject()) {
        // Refused before the open project was replaced: it stays this document.
        g_strProjectPath = strPrevious;
        return false;
    }
    if (!bOpened) {
        m_strPathName.Empty();
        m_bModified = false;
        Changed();
        return false;
    }
    m_strPathName = strPath;
    // Loading set flags on its way; only a project that must be written again
    // (converted from an older file) counts as changed.
    m_bModified = m_bar.GetModifiedFlag();
    Changed();
    return true;
}

bool CVelmoraDoc::OnSaveDocument(const CString& strPath) {
    const bool bWasModified = m_bModified;
    g_strProjectPath = strPath;
    const bool bResult = m_bar.SaveProject(strPath, m_strPathName);
    if (bResult) {
        m_strPathName = strPath;
        m_bModified = false;
    } else if (strPath != m_strPathName) {
        // A Save As that failed: the project stays where and as it was.
        g_strProjectPath = m_strPathName;
        m_bModified = bWasModified;
    } else {
        m_bModified = true;
    }
    Changed();
    return bResult;
}

bool CVelmoraDoc::DoSaveAs() {
    if (!m_chooseSavePath)
        return false;
    const CString strPath = m_chooseSavePath(HasPath() ? m_strPathName : GetTitle());
    if (strPath.IsEmpty())
        return false;
    return OnSaveDocument(strPath);
}

bool CVelmoraDoc::DoFileSave() {
    // A read-only project file is refused by the save itself; it does not turn
    // into Save As.
    if (!HasPath())
        return DoSaveAs();
    return OnSaveDocument(m_strPathName);
}

bool CVelmoraDoc::SaveModified() {
    if (!m_bModified) {
        if (m_saveBreakpoints)
            m_saveBreakpoints();
        return true;
    }
    const CString strName = SavePromptName(m_strPathName, GetTitle());
    switch (AfxMessageBox(SavePromptText(strName), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return false;
    case IDYES:
        return DoFileSave();
    default:
        return true;
    }
}
