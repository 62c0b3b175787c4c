// Early return for std::expected values inside this module.
#pragma once

#include <expected>
#include <utility>

// Returns the error of `expr`, else binds its value to a new variable `lhs`.
#define JP_ASSIGN(lhs, expr)                                          \
  auto lhs##_or = (expr);                                             \
  if (!lhs##_or) return std::unexpected(std::move(lhs##_or.error())); \
  auto lhs = std::move(*lhs##_or)

// Returns the error of `expr`, which holds no value.
#define JP_CHECK(expr)                                               \
  do {                                                               \
    if (auto jp_check_ = (expr); !jp_check_) {                       \
      return std::unexpected(std::move(jp_check_.error()));          \
    }                                                                \
  } while (false)
