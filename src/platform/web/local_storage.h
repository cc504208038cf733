#pragma once
// The browser's localStorage as the progress store's text storage: one
// synchronous write a call, kept across reloads and restarts of the
// browser, per site.

#include <memory>

#include "platform/text_value_store.h"

namespace tumble {

// Null when this page has no localStorage at all (storage turned off).
std::unique_ptr<TextStorage> openLocalStorage();

}  // namespace tumble
