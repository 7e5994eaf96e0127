#pragma once

#include "core/dispatcher.h"

namespace marlune {

/// The command table with every area's behaviour attached.
Dispatcher build_dispatcher();

}  // namespace marlune
