#pragma once
// Runs the class-specification generator with QProcess: the program and its
// argument list go straight to the system, never through a shell. While it runs
// the windows keep painting but take no input; after half a second a modal
// progress box says what runs and offers Cancel, which ends the generator's
// whole process group.
#include "model/decl/ClassSpecImport.h"

class QWidget;

class CQtClassToolLauncher : public CClassToolLauncher {
public:
    explicit CQtClassToolLauncher(QWidget* pParent) : m_pParent(pParent) {}

    bool Run(const CString& strProgram, const std::vector<CString>& args, const CString& strWorkingDir,
             int nTimeoutMs) override;
    bool WasCancelled() const override { return m_bCancelled; }
    static constexpr int kProgressAfterMs = 500;

private:
    QWidget* m_pParent;
    bool m_bCancelled = false;
};
