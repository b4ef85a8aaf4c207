#pragma once

// Umbrella header of the Wren position engine: includes every public engine header.

#include "wren/helpers/Clock.h"
#include "wren/helpers/DiagnosticSink.h"
#include "wren/helpers/NumberFormat.h"
#include "wren/helpers/TextCursor.h"
