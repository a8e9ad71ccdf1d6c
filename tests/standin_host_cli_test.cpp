// The stand-in host's console program refuses a command line it cannot
// read, with one line naming the option and the value and exit status 2,
// and a file it cannot load with one line and exit status 1; it prints
// nothing else then.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/module_paths.h"
#include "tests/run_program.h"

namespace gauge_test {
namespace {

std::string Scratch(const std::string& name) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + "standin_cli_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

TEST(StandinHostProgram, BadInvocationsGiveOneLineAndTheirStatus) {
  const std::string lever = ModulePath("airbrakelever");
  const std::string missing = std::string(GAUGE_MODULE_DIR) + "/none.gau";
  const struct {
    std::vector<std::string> args;
    unsigned status;
    std::string message;  // what follows "standin_host: ", up to its end or "…"
  } cases[] = {
      {{}, 2, "usage: standin_host MODULE.gau …"},
      {{"--width", "200"}, 2, "usage: standin_host MODULE.gau …"},
      {{lever, "--bogus", "1"}, 2, "unknown option '--bogus'; usage: …"},
      {{lever, "--width"}, 2, "--width needs a value"},
      {{lever, "--width", "abc"}, 2, "--width 'abc': not a whole number of pixels from 1 to 16384"},
      {{lever, "--width", "0"}, 2, "--width '0': …"},
      {{lever, "--width", "16385"}, 2, "--width '16385': …"},
      {{lever, "--width", "1.5"}, 2, "--width '1.5': …"},
      {{lever, "--width", " 200"}, 2, "--width ' 200': …"},
      {{lever, "--width", "0x80"}, 2, "--width '0x80': …"},
      {{lever, "--updates", "ten"}, 2, "--updates 'ten': not a whole number from 0 to 100000"},
      {{lever, "--updates", "-1"}, 2, "--updates '-1': …"},
      {{lever, "--updates", "100001"}, 2, "--updates '100001': …"},
      {{lever, "--updates", "99999999999"}, 2, "--updates '99999999999': …"},
      {{lever, "--set", "61=54knots"}, 2,
       "--set '61=54knots': the value is not a finite decimal number"},
      {{lever, "--set", "-1=5"}, 2,
       "--set '-1=5': the token is not a whole number from 0 to 4294967295"},
      {{lever, "--set", "4294967296=5"}, 2, "--set '4294967296=5': the token …"},
      {{lever, "--set", "61"}, 2, "--set '61': not TOKEN=VALUE"},
      {{lever, "--set", "61="}, 2, "--set '61=': the value …"},
      {{lever, "--set", "61=nan"}, 2, "--set '61=nan': the value …"},
      {{lever, "--set", "61=inf"}, 2, "--set '61=inf': the value …"},
      {{lever, "--set", "61=0x10"}, 2, "--set '61=0x10': the value …"},
      {{lever, "--set", "61=1e400"}, 2, "--set '61=1e400': the value …"},
      {{lever, "--set", "61=."}, 2, "--set '61=.': the value …"},
      {{lever, "--click", "100,50xyz"}, 2, "--click '100,50xyz': X and Y …"},
      {{lever, "--click", "100,50,zz"}, 2, "--click '100,50,zz': EVENT …"},
      {{lever, "--click", "100,50,"}, 2, "--click '100,50,': EVENT …"},
      {{lever, "--click", "100"}, 2, "--click '100': not X,Y or X,Y,EVENT"},
      {{lever, "--click", "1,2,3,4"}, 2, "--click '1,2,3,4': not X,Y or X,Y,EVENT"},
      {{lever, "--click", "100,50,010x"}, 2, "--click '100,50,010x': EVENT …"},
      {{missing}, 1, missing + ": no such file"},
      {{GAUGE_MODULE_DIR}, 1, std::string(GAUGE_MODULE_DIR) + ": is a folder, not a gauge module"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& arg : c.args) shown += " " + arg;
    const ProgramRun run = RunProgram(STANDIN_HOST_EXE, c.args, Scratch("bad"));
    EXPECT_EQ(run.status, c.status) << shown << ": " << run.err;
    EXPECT_EQ(run.out, "") << shown;
    const std::string want = "standin_host: " + c.message;
    const size_t ellipsis = want.find("…");
    const std::string got = run.err.empty() ? "" : run.err.substr(0, run.err.size() - 1);
    if (ellipsis == std::string::npos)
      EXPECT_EQ(got, want) << shown;
    else
      EXPECT_EQ(got.substr(0, ellipsis), want.substr(0, ellipsis)) << shown << ": " << got;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << shown << ": one line: " << run.err;
  }
}

// --help and -h, alone or after the module, print the usage and every
// option with its range and default on stdout, and nothing is run.
TEST(StandinHostProgram, HelpShowsRangesAndDefaults) {
  const std::string lever = ModulePath("airbrakelever");
  const std::vector<std::string> invocations[] = {
      {"--help"}, {"-h"}, {lever, "--help"}, {lever, "--width", "200", "-h"}};
  for (const auto& args : invocations) {
    std::string shown;
    for (const std::string& arg : args) shown += " " + arg;
    const ProgramRun run = RunProgram(STANDIN_HOST_EXE, args, Scratch("help"));
    EXPECT_EQ(run.status, 0u) << shown << ": " << run.err;
    EXPECT_EQ(run.err, "") << shown;
    EXPECT_EQ(run.out.rfind("usage: standin_host MODULE.gau", 0), 0u) << shown << ": " << run.out;
    for (const char* part : {"--set TOKEN=VALUE", "0 to 4294967295", "--width PIXELS", "1 to 16384",
                             "--updates N", "0 to 100000; default 1", "--click X,Y[,EVENT]",
                             "-100000 to 100000", "default 0x20000000", "--time-limit SECONDS",
                             "0.001 to\n", "3600 (0: no limit); default 5", "--help, -h"})
      EXPECT_NE(run.out.find(part), std::string::npos) << shown << ": no \"" << part << "\" in:\n" << run.out;
    EXPECT_EQ(run.out.find("gauge \""), std::string::npos) << shown << ": the module was run";
  }
}

// Every number in its range, the event in hexadecimal, a subnormal value.
TEST(StandinHostProgram, GoodInvocationRuns) {
  const ProgramRun run = RunProgram(
      STANDIN_HOST_EXE,
      {ModulePath("airbrakelever"), "--set", "61=4.9e-324", "--set", "4294967295=-1.5e3", "--width",
       "400", "--updates", "2", "--click", "200,100,0x20800000", "--click", "-5,0"},
      Scratch("good"));
  EXPECT_EQ(run.status, 0u) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_NE(run.out.find("click 200,100: handler returned 0\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("SendKeyEvent(0x000100fa, 8160)\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("update 2\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace gauge_test
