#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ChildProcess.h"

namespace {

// Waits for the command's end on its handle (no sleeping), then reads it.
std::optional<int> EndOf(TChildProcess& command, int timeoutMs = 10000) {
  if (command.Handle() >= 0) {
    pollfd ended{command.Handle(), POLLIN, 0};
    poll(&ended, 1, timeoutMs);
  }
  return command.Poll();
}

TEST(ChildProcess, GivesTheExitCodeOfTheProgram) {
  TChildProcess ok({"true"});
  EXPECT_EQ(EndOf(ok), 0);
  TChildProcess failed({"false"});
  EXPECT_EQ(EndOf(failed), 1);
  TChildProcess code({"sh", "-c", "exit 7"});
  EXPECT_EQ(EndOf(code), 7);
}

TEST(ChildProcess, AProgramThatCannotStartEndsAtOnceWithMinusOne) {
  TChildProcess missing({"kx-no-such-program-anywhere"});
  EXPECT_EQ(missing.Poll(), -1);
  TChildProcess empty({});
  EXPECT_EQ(empty.Poll(), -1);
}

TEST(ChildProcess, ArgumentsReachTheProgramAsTheyAreWithoutAShell) {
  const std::filesystem::path out = std::filesystem::temp_directory_path() / ("kx-args-" + std::to_string(getpid()));
  // printf gets the words one by one; a shell would have split or expanded them.
  TChildProcess command({"sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), "a b", "$HOME", "*", ";reboot"});
  EXPECT_EQ(EndOf(command), 0);
  std::ifstream in(out);
  std::string text;
  std::getline(in, text);
  std::filesystem::remove(out);
  EXPECT_EQ(text, "a b|$HOME|*|;reboot|");
}

TEST(ChildProcess, RunsInASessionOfItsOwnWithoutTerminalAndWithEmptyInput) {
  // Exit 0 only when: it leads its session, has no controlling terminal,
  // standard input is at its end at once, and /dev/tty cannot be opened.
  const std::string script =
      "read -r _ _ _ _ _ sid tty _ < /proc/self/stat; "
      "[ \"$sid\" = \"$$\" ] || exit 11; [ \"$tty\" = 0 ] || exit 12; "
      "if read -r line; then exit 13; fi; "
      "( : < /dev/tty ) 2>/dev/null && exit 14; "
      "exit 0";
  TChildProcess command({"sh", "-c", script});
  EXPECT_EQ(EndOf(command), 0);
}

TEST(ChildProcess, NoDescriptorOfTheProgramReachesTheCommand) {
  const int ours = open("/dev/null", O_RDONLY);  // without close-on-exec
  ASSERT_GE(ours, 3);
  TChildProcess command({"sh", "-c", "[ -e /proc/self/fd/" + std::to_string(ours) + " ] && exit 1; exit 0"});
  EXPECT_EQ(EndOf(command), 0);
  close(ours);
}

TEST(ChildProcess, KillEndsTheCommandAndWhatItStarted) {
  const std::filesystem::path fifo = std::filesystem::temp_directory_path() / ("kx-kill-" + std::to_string(getpid()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  // A grandchild holds the pipe open for writing while it lives; the pipe
  // hangs up once no writer is left.
  TChildProcess command({"sh", "-c", "(echo up; exec sleep 60) > \"$0\" & exec sleep 60", fifo.string()});
  pollfd up{reader, POLLIN, 0};
  ASSERT_EQ(poll(&up, 1, 10000), 1) << "the grandchild never started";
  EXPECT_EQ(command.Poll(), std::nullopt);
  command.Kill();
  EXPECT_EQ(command.Poll(), -1);
  char buffer[16];
  while (read(reader, buffer, sizeof buffer) > 0) {
  }
  pollfd gone{reader, POLLHUP, 0};
  EXPECT_EQ(poll(&gone, 1, 10000), 1);
  EXPECT_NE(gone.revents & POLLHUP, 0) << "the grandchild outlived the kill";
  close(reader);
  std::filesystem::remove(fifo);
}

TEST(ChildProcess, ACommandStillRunningIsEndedWithItsObject) {
  int handle = -1;
  {
    TChildProcess command({"sleep", "60"});
    handle = dup(command.Handle());
  }
  pollfd ended{handle, POLLIN, 0};
  EXPECT_EQ(poll(&ended, 1, 0), 1);  // already over, no wait needed
  close(handle);
}

}  // namespace
