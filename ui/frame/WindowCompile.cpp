/*
 * Runs a project compile under the window's progress wait: a small adapter passes the compiler's
 * counts to CWorkProgress and hands its answer back, so that a pressed Cancel reaches the
 * compiler.
 */
#include "ui/frame/WindowCompile.h"

#include "build_export/ProjectCompile.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/WorkProgress.h"

namespace {

class CWindowCompileProgress : public CCompileProgress {
public:
    explicit CWindowCompileProgress(CWorkProgress& wait) : m_wait(wait) {}

    bool Continue(size_t nDone, size_t nTotal) override {
        // The wait starts with a total of 0; the real one is set here before Update passes it to
        // the box.
        m_wait.SetTotal(int(nTotal));
        return m_wait.Update(int(nDone));
    }

private:
    CWorkProgress& m_wait;
};

}  // namespace

CCompileResult RunWindowCompile(CMainFrame& frame, COutputPage& page) {
    CWorkProgress wait(frame, "Compile", "Compiling the behaviours...", 0);
    CWindowCompileProgress progress(wait);
    return CompileProject(frame.GetProjectBar(), page, CString(), &progress);
}
