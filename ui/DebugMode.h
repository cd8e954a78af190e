#pragma once
// The flag lives with the model, which every layer can read.
#include "model/DebugMode.h"
