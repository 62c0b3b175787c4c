// The wall clock of the sign-in and credential code, in whole Unix seconds,
// behind a seam so tests can move time.
#pragma once

namespace orvex::sso {

// The current Unix time in whole seconds.
long long NowSeconds();

// Replaces the clock; nullptr restores the system clock.
using NowFn = long long (*)();
void SetNowForTest(NowFn fn);

}  // namespace orvex::sso
