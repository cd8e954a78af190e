/*
 * Keeps the handler in a function-local static, so it exists from the first call on, whichever
 * function is called first.
 */
#include "model/ModelHooks.h"

#include <utility>

namespace {
DocumentModifiedHandler& DocumentModified() {
    static DocumentModifiedHandler handler;
    return handler;
}
}  // namespace

DocumentModifiedHandler SetDocumentModifiedHandler(DocumentModifiedHandler handler) {
    return std::exchange(DocumentModified(), std::move(handler));
}

void MarkDocumentModified() {
    // Calling an empty std::function throws, so this test is what makes running without a handler
    // possible.
    if (DocumentModified())
        DocumentModified()();
}
