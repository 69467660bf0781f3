// A helper program for the settings-file fault tests: records history
// entries into a settings file in a loop, as accepts do, until it is killed.
//
//   evalon-history-writer FILE FIRST
//
// Entry k (k = FIRST, FIRST + 1, ...) is derived from k alone, so that a
// reader can tell whether the six keys of an entry belong together:
// Expr "U1*k", Name "Name k", EdIzm "V k", Color k, Pos k % 1000, Div0 k % 2.
// It first writes the line "ready" to stdout, once it has started; after each
// Record returns, k is written to stdout (one line, flushed): the entries up
// to there must survive a kill.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dialog/History.h"
#include "platform/ProfileFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: evalon-history-writer FILE FIRST\n");
    return 2;
  }
  platform::ProfileFile ini(argv[1]);
  std::int32_t k = std::atoi(argv[2]);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;; ++k) {
    dialog::tExpressionHistory history(ini);
    dialog::tHistoryEntry entry;
    entry.Expr = "U1*" + std::to_string(k);
    entry.Name = "Name " + std::to_string(k);
    entry.EdIzm = "V " + std::to_string(k);
    entry.Color = k;
    entry.Pos = k % 1000;
    entry.Div0 = k % 2;
    history.Record(entry);
    std::printf("%d\n", k);
    std::fflush(stdout);
  }
}
