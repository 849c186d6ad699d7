// C++20 coroutine support, from <coroutine> or, on standard libraries that only have the Coroutines
// TS's <experimental/coroutine>, from there under the standard names.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>

// The compiler warns that the TS header is deprecated; it is the only one this library has.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"

namespace std {
using experimental::coroutine_handle;
using experimental::suspend_always;
using experimental::suspend_never;
} // namespace std
#endif
