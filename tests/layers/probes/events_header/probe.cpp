// A folder that sees rolling/ through its events header, including that header.
#include "rolling/block_events.h"
#include "runtime/component.h"
