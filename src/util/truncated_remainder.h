// x - n*y with n = x/y rounded toward zero, computed exactly: what fmod
// gives, without libm (see cmake/Dependencies.cmake, "one library fewer").
#pragma once

namespace orvex::util {

// As std::fmod, errno aside: NaN for an infinite x or a zero y, x itself
// for an infinite y, the sign of x.
double TruncatedRemainder(double x, double y);

}  // namespace orvex::util
