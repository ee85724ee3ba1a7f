// Exceptions of the engine layer derive from the program's one base.
#pragma once

#include "base/Exception.h"
