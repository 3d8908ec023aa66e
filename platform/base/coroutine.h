#pragma once
// The game's one include of the coroutine library; code names its parts as coro::...
// libc++ before version 14 (the web build's) ships it only as <experimental/coroutine>, in
// std::experimental, which clang 14 accepts for C++20 coroutines as well.

#if __has_include(<coroutine>)
#include <coroutine>
namespace triform::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace triform::coro
#else
#include <experimental/coroutine>
namespace triform::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace triform::coro
#endif
