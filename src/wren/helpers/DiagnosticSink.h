#pragma once

#include <iosfwd>
#include <sstream>
#include <string>
#include <string_view>

namespace algorithm::helpers {

// All diagnostic text of the engine goes through here: standard output by default, or a stream that
// the host chooses, or nowhere.
void diagnosticWrite(std::string_view text);
// Writes `line` and a line feed.
void diagnosticLine(std::string_view line);

// Whether anybody reads the diagnostic text. Callers that build a line only to write it check this
// first, so a silenced engine formats nothing.
bool diagnosticEnabled();

// Redirects the diagnostic text; nullptr silences it. Returns the previous stream.
std::ostream *setDiagnosticStream(std::ostream *stream);

// Collects the diagnostic text for as long as it lives, then restores the previous stream.
class DiagnosticCapture {
public:
  DiagnosticCapture();
  ~DiagnosticCapture();
  DiagnosticCapture(const DiagnosticCapture &) = delete;
  DiagnosticCapture &operator=(const DiagnosticCapture &) = delete;

  std::string text() const;
  void clear();

private:
  std::ostringstream captured_;
  std::ostream *previous_;
};

} // namespace algorithm::helpers
