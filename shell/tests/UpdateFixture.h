// The update tests' side of the local HTTPS server (tests/https): the program is pointed at its
// host and trusts the publisher certificates that the server's installers are signed with.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "shell/core/UpdateRules.h"

namespace updatefixture {

// The lines of a file the fixture wrote beside the server; empty when it is not there.
inline std::vector<std::string> Lines(const char* name) {
  std::ifstream in(std::string(LEDGERINE_HTTPS_FIXTURE) + "/" + name);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// Points the update at the server and pins its publisher certificates; false when the server
// is not running.
inline bool UseServer() {
  const std::vector<std::string> port = Lines("port");
  const std::vector<std::string> pins = Lines("publisher-certificates");
  if (port.empty() || pins.empty()) return false;
  SetUpdateHostForTests(("localhost:" + port[0]).c_str());
  SetUpdatePublisherCertificatesForTests(pins);
  return true;
}

inline void StopUsingServer() {
  SetUpdateHostForTests(CKeelString());
  SetUpdatePublisherCertificatesForTests({});
}

}  // namespace updatefixture
