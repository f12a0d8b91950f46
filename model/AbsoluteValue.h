#pragma once

// |x|; x itself when it is not a number.
inline double AbsoluteValue(double x) { return x < 0.0 ? -x : x; }
