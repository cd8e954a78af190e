#pragma once
// Runs the class-specification generator with QProcess: the program and its
// argument list go straight to the system, never through a shell. While it runs
// the window keeps painting and a progress box offers Cancel.
#include "model/decl/ClassSpecImport.h"

class QWidget;

class CQtClassToolLauncher : public CClassToolLauncher {
public:
    explicit CQtClassToolLauncher(QWidget* pParent) : m_pParent(pParent) {}

    bool Run(const CString& strProgram, const std::vector<CString>& args, const CString& strWorkingDir,
             int nTimeoutMs) override;
    bool WasCancelled() const override { return m_bCancelled; }

private:
    QWidget* m_pParent;
    bool m_bCancelled = false;
};
