#pragma once

#include <locale>
#include <string>

namespace wrentest {

// Makes the global C++ locale one that writes "1.234,5" (comma decimals, dot grouping) for as long as
// it lives, so that tests can show a text does not follow the host's locale.
class ScopedCommaLocale {
public:
  ScopedCommaLocale()
      : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaDecimal))) {}
  ~ScopedCommaLocale() { std::locale::global(previous_); }
  ScopedCommaLocale(const ScopedCommaLocale &) = delete;
  ScopedCommaLocale &operator=(const ScopedCommaLocale &) = delete;

private:
  struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  std::locale previous_;
};

} // namespace wrentest
