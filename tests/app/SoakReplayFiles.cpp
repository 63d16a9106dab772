#include "tests/app/SoakReplayFiles.h"

#include <cstdio>
#include <fstream>

namespace mainloop_test {

namespace {

std::string Line(double path, double force) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f\t%.3f\t\n", path, force);
  return text;
}

std::string LowForces() {
  std::string s = "s[mm]\tF[kN]\t\n";
  for (int i = 0; i < 60; ++i) s += Line(0.005 * i, 0.1 + 0.005 * (i % 60));
  return s;
}

std::string HighForces() {
  std::string s = "s[mm]\tF[kN]\t\n";
  for (int i = 0; i < 40; ++i) s += Line(0.75 * i, 4.0 * i);
  return s;
}

// Fields without their TAB, commas, blanks, words, non-finite words and a
// force beyond single precision, a path that is no number (the force
// behind it is not read), and path and force at the edge of single
// precision, whose stress and rates would overflow; none of them may reach
// a register as NaN or infinity.
std::string NoNumbers() {
  return "s[mm]\tF[kN]\t\n"
         "1,5\t2,25\t\n"
         "x\t3\t\n"
         "2.5\tabc\t\n"
         "3.0\t\n"
         " 1.25 \t 0,75 \t\n"
         "1,2,3\t4\t\n"
         "\t\t\n"
         "4\t5\n"
         "--1\t1e2\t\n"
         "nan\t1\t\n"
         "2\tinf\t\n"
         "Inf\tNan\t\n"
         "1\t1e39\t\n"
         "3.4e38\t3.4e38\t\n"
         "-3.4e38\t-3.4e38\t\n"
         "3.4e38\t3.4e38\t\n";
}

}  // namespace

std::vector<std::string> WriteSoakReplayFiles(const std::filesystem::path& programFolder) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"niedrig.tab", LowForces()},
      {"hoch.tab", HighForces()},
      {"kurz.tab", "s\tF\t\n0.1\t1.0\t\n0.2\t2.0\t\n"},
      {"zwei.tab", "s\tF\t\n0.1\t1.0\t\n"},
      {"gemischt.tab", NoNumbers()},
  };
  std::vector<std::string> names;
  for (const auto& [name, text] : files) {
    std::ofstream(programFolder / name, std::ios::binary) << text;
    names.push_back(name);
  }
  names.push_back("fehlt.tab");
  return names;
}

}  // namespace mainloop_test
