// Fakes for the native table written as captureless generic lambdas that reach
// their arguments by position:
//   kxNative().KX_JS_F05W = [](auto*... a) -> int { KX_ARGS; *KX_ARG(8) = 0; return 0; };
#pragma once

#include <tuple>

#define KX_ARGS auto kxArgs_ = std::make_tuple(a...)
#define KX_ARG(i) std::get<i>(kxArgs_)
