#pragma once
// The creatable classes that project files, canvas files and clipboard images
// name. An archive creates them by name, and a class in a static library is
// only registered when the linker keeps its object file, which nothing else may
// ask for. Readers call RegisterSerialClasses, whose list names every class, so
// each executable that reads such files carries all of them.
#include "platform/Object.h"

#include <span>

// Every class a DQX, BTN or clipboard image can name.
std::span<const CRuntimeClass* const> GetSerialClasses();

// True when every class of GetSerialClasses can be found by its name.
bool RegisterSerialClasses();
