#include "model/ModelHooks.h"

#include <cstdio>
#include <utility>

namespace {
BuildLineHandler& BuildLine() {
    static BuildLineHandler handler;
    return handler;
}
DocumentModifiedHandler& DocumentModified() {
    static DocumentModifiedHandler handler;
    return handler;
}
}  // namespace

BuildLineHandler SetBuildLineHandler(BuildLineHandler handler) {
    return std::exchange(BuildLine(), std::move(handler));
}

void WriteBuildLine(const CString& text, COLORREF colour) {
    if (BuildLine())
        BuildLine()(text, colour);
    else
        std::fprintf(stderr, "%s\n", text.GetString());
}

DocumentModifiedHandler SetDocumentModifiedHandler(DocumentModifiedHandler handler) {
    return std::exchange(DocumentModified(), std::move(handler));
}

void MarkDocumentModified() {
    if (DocumentModified())
        DocumentModified()();
}
