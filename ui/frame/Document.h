#pragma once
// CVelmoraDoc: the open project as a document, without a display. It holds no
// project data (the project bar does); it keeps the path, the title and the
// modified flag, opens and saves through the project bar in the fixed order, and
// asks "Save changes to project '...'?" before the project is closed.
#include "platform/String.h"

#include <functional>

class CProjectBar;

class CVelmoraDoc {
public:
    // Asked for a path when a project without one is saved; empty cancels.
    using SaveAsChooser = std::function<CString(const CString& strProposedName)>;

    explicit CVelmoraDoc(CProjectBar& bar);
    ~CVelmoraDoc();
    CVelmoraDoc(const CVelmoraDoc&) = delete;
    CVelmoraDoc& operator=(const CVelmoraDoc&) = delete;

    // A new, empty project without a path.
    bool OnNewDocument();
    // The project file and everything it names; false after a load error (the
    // document then has no path).
    bool OnOpenDocument(const CString& strPath);
    // Every file of the project, in the fixed order; true only when every file
    // was written. The document takes the path when the save succeeds; a Save
    // As that fails leaves the project as it was before it.
    bool OnSaveDocument(const CString& strPath);
    // The close prompt: false when the user cancels (or the save he asked for failed).
    bool SaveModified();
    // Save to the document's path; a project without one asks for a path first.
    bool DoFileSave();
    // Save under a path the chooser gives.
    bool DoSaveAs();

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified);
    const CString& GetPathName() const { return m_strPathName; }
    bool HasPath() const { return !m_strPathName.IsEmpty(); }
    // The project's name (the catalog's).
    CString GetTitle() const;

    void SetSaveAsChooser(SaveAsChooser chooser) { m_chooseSavePath = std::move(chooser); }
    // Closing an unchanged project still writes a changed breakpoint list.
    void SetBreakpointSaver(std::function<void()> saver) { m_saveBreakpoints = std::move(saver); }
    // Called whenever the path, the title or the modified flag changed.
    void SetChangeHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }

    // The path of the project being opened or saved; empty for a new project.
    static CString GetProjectPath();

private:
    void Changed() const;

    CProjectBar& m_bar;
    CString m_strPathName;
    bool m_bModified = false;
    SaveAsChooser m_chooseSavePath;
    std::function<void()> m_onChanged;
    std::function<void()> m_saveBreakpoints;
};
