#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <iterator>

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
  EXPECT_TRUE(command.Kill());
  EXPECT_EQ(EndOf(command), -1);  // reaped by a poll once it has gone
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
  EXPECT_EQ(poll(&ended, 1, 10000), 1) << "sleep 60 outlived its object";
  close(handle);
}

// In a child of the test whose kill() is refused with EPERM, as for a
// command that changed its user: Kill must say so and return at once.
TEST(ChildProcess, KillOfACommandThatCannotBeEndedSaysSoWithoutWaiting) {
  const std::filesystem::path fifo = std::filesystem::temp_directory_path() / ("kx-unending-" + std::to_string(getpid()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The command reads the pipe until its last writer, this one, has gone.
  const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  int report[2];
  ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TChildProcess command({"sh", "-c", "exec cat \"$0\" > /dev/null", fifo.string()});
    sock_filter refuseKill[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_kill, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(refuseKill)), refuseKill};
    char result = 'e';
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0) {
      const bool ended = command.Kill();
      result = ended ? 'k' : command.Poll() ? 'p' : 'r';
    }
    (void)!write(report[1], &result, 1);
    _exit(0);
  }
  close(report[1]);
  pollfd answered{report[0], POLLIN, 0};
  const bool returned = poll(&answered, 1, 10000) == 1;
  char result = '?';
  if (returned) (void)!read(report[0], &result, 1);
  EXPECT_TRUE(returned) << "Kill waited for a command it could not end";
  EXPECT_EQ(result, 'r') << "e: no filter; k: Kill claimed the command ended; p: the command was seen to end";
  if (!returned) kill(child, SIGKILL);
  close(writer);  // the command reads its end and goes
  int status = 0;
  waitpid(child, &status, 0);
  close(report[0]);
  std::filesystem::remove(fifo);
}

}  // namespace
