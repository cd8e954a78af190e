#include "model/OutputWindow.h"

namespace {

// Built on first use and kept until exit, so that code running while the program
// starts or ends can still write a line.
struct OutputPages {
    COutputPage build{"Build"};
    COutputPage debug{"Debug"};
    COutputPage find{" Find "};
    OutputPages() { find.SetCentreElements(true); }
};

OutputPages& Pages() {
    static OutputPages pages;
    return pages;
}

}  // namespace

COutputPage& GetBuildPage() { return Pages().build; }
COutputPage& GetDebugPage() { return Pages().debug; }
COutputPage& GetFindPage() { return Pages().find; }

COutputPage& GetOutputPage(EOutputPage page) {
    switch (page) {
    case EOutputPage::debug:
        return GetDebugPage();
    case EOutputPage::find:
        return GetFindPage();
    case EOutputPage::build:
        break;
    }
    return GetBuildPage();
}

void SetOutputLinkTarget(COutputLinkTarget* pTarget) {
    GetBuildPage().SetLinkTarget(pTarget);
    GetDebugPage().SetLinkTarget(pTarget);
    GetFindPage().SetLinkTarget(pTarget);
}
