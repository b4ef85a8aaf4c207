#pragma once

#include <string>

namespace algorithm::helpers {

// Number texts of the engine, always in the classic "C" form whatever the host's locale.

// General notation with `digits` significant digits, as printf's "%.<digits>g".
std::string formatSignificant(double value, int digits);

// Fixed notation with `decimals` digits after the point, as printf's "%.<decimals>f" ("%f" by default).
std::string formatFixed(double value, int decimals = 6);

} // namespace algorithm::helpers
