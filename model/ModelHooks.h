#pragma once
// "The open document changed", as model code reports it without depending on the
// window layer: the front end installs a handler (the title's "*", the save
// prompt); batch mode and tests install their own or none.
#include <functional>

using DocumentModifiedHandler = std::function<void()>;
// Installs a handler (empty: nothing happens) and returns the previous one.
DocumentModifiedHandler SetDocumentModifiedHandler(DocumentModifiedHandler handler);
void MarkDocumentModified();
