// The hand-over of a later start's files: the request's form, a round trip
// over the socket, a dead copy's socket replaced, peers that send nothing
// whole dropped, and nothing from another user reaching the running copy.
#include <gtest/gtest.h>
#include <pwd.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <fstream>
#include <thread>

#include "platform/qt/services/hand_over.h"

namespace pictavo::qt {
namespace {

using Paths = std::vector<std::string>;

HandOverRequest Request(const Paths& paths) { return {paths, {}}; }

TEST(HandOverTest, ARequestReadsBackAsItsPathsAndActivationAndNothingElseIsARequest) {
  const HandOverRequest requests[] = {
      {{}, {}},
      {{"/a.jpg"}, {"wayland-token", ""}},
      {{"/写真/猫 1.jpg", "/x/-y.bmp", "/new\nline.gif"}, {"", "launcher-1234_TIME5678"}},
  };
  for (const HandOverRequest& request : requests) {
    HandOverRequest back{{"/left over"}, {"old", "old"}};
    ASSERT_TRUE(DecodeHandOver(EncodeHandOver(request), back));
    EXPECT_EQ(back.paths, request.paths);
    EXPECT_EQ(back.activation.token, request.activation.token);
    EXPECT_EQ(back.activation.startupId, request.activation.startupId);
  }
  const std::string good = EncodeHandOver(Request({"/a.jpg"}));
  const std::string nul(1, '\0');
  const struct {
    const char* name;
    std::string bytes;
  } refused[] = {
      {"no header", "/a.jpg"},
      {"another version", "PICTAVO-OPEN 1\n7\n/a.jpg" + nul},
      {"a length that is not a number", "PICTAVO-OPEN 2\n9x\n" + nul + nul + "/a.jpg" + nul},
      {"no length", "PICTAVO-OPEN 2\n\n"},
      {"a length too long to be one", "PICTAVO-OPEN 2\n123456789\n"},
      {"fewer bytes than said (not whole yet)", good.substr(0, good.size() - 1)},
      {"more bytes than said", good + "x"},
      {"no activation", "PICTAVO-OPEN 2\n7\n/a.jpg" + nul},
      {"a relative path", "PICTAVO-OPEN 2\n8\n" + nul + nul + "a.jpg" + nul},
      {"an empty path", "PICTAVO-OPEN 2\n3\n" + nul + nul + nul},
  };
  for (const auto& c : refused) {
    HandOverRequest back;
    EXPECT_FALSE(DecodeHandOver(c.bytes, back)) << c.name;
  }
}

// A server in the test's own private folder, and what it has received.
class Served {
 public:
  Served() : path_(folder_.filePath("pictavo.socket")), server_(path_, [this](HandOverRequest r) { received_.push_back(r.paths); }) {}
  const QString& Path() const { return path_; }
  QString Folder() const { return folder_.path(); }
  HandOverServer& Server() { return server_; }
  const std::vector<Paths>& Received() const { return received_; }

  // Runs the blocking client on a thread while the server's events run here.
  bool HandOverWhileServing(const Paths& paths, int timeoutMs = 3000) {
    const size_t before = received_.size();
    std::atomic<int> result{-1};
    std::thread client([&] { result = HandOver(path_, Request(paths), timeoutMs) ? 1 : 0; });
    const bool answered = QTest::qWaitFor([&] { return result >= 0; }, timeoutMs + 2000);
    client.join();
    // The handler runs just after the reply.
    return answered && result == 1 && QTest::qWaitFor([&] { return received_.size() > before; }, 2000);
  }

 private:
  QTemporaryDir folder_;  // 0700
  QString path_;
  std::vector<Paths> received_;
  HandOverServer server_;
};

mode_t ModeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
  return info.st_mode & 0777;
}

TEST(HandOverTest, TheRunningCopyGetsTheLaterStartsPathsOverItsOwnSocket) {
  Served served;
  ASSERT_TRUE(served.Server().Listen());
  EXPECT_EQ(ModeOf(served.Path()), 0600u);
  ASSERT_TRUE(served.HandOverWhileServing({"/写真/猫 1.jpg", "/b.gif"}));
  ASSERT_TRUE(served.HandOverWhileServing({"/c.bmp"}));
  EXPECT_EQ(served.Received(), (std::vector<Paths>{{"/写真/猫 1.jpg", "/b.gif"}, {"/c.bmp"}}));
}

TEST(HandOverTest, ADeadCopysSocketIsReplaced) {
  QTemporaryDir folder;
  const QString path = folder.filePath("pictavo.socket");
  {
    // A socket bound and never closed: what a killed copy leaves.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  ASSERT_TRUE(QFile::exists(path));
  HandOverServer server(path, [](HandOverRequest) {});
  EXPECT_TRUE(server.Listen());
}

TEST(HandOverTest, WithNoRunningCopyTheLaterStartGivesUpAtItsDeadline) {
  QTemporaryDir folder;
  EXPECT_FALSE(HandOver(folder.filePath("pictavo.socket"), Request({"/a.jpg"}), 200));
  EXPECT_FALSE(HandOver(QString(), Request({"/a.jpg"}), 200)) << "no private folder, no hand-over";
}

TEST(HandOverTest, APeerThatSendsNothingWholeIsDroppedAndTheNextServed) {
  Served served;
  ASSERT_TRUE(served.Server().Listen());
  QLocalSocket garbage;
  garbage.connectToServer(served.Path());
  ASSERT_TRUE(garbage.waitForConnected(1000));
  garbage.write("PICTAVO-OPEN 2\n99\n/half");
  garbage.flush();
  QLocalSocket silent;
  silent.connectToServer(served.Path());
  ASSERT_TRUE(silent.waitForConnected(1000));
  ASSERT_TRUE(served.HandOverWhileServing({"/d.jpg"}));
  EXPECT_EQ(served.Received(), std::vector<Paths>{{"/d.jpg"}});
  EXPECT_TRUE(QTest::qWaitFor([&] { return garbage.state() == QLocalSocket::UnconnectedState; }, 5000))
      << "a peer that never finishes is dropped";
}

// As the unprivileged user "nobody": connects to path and sends a request;
// the child's exit status says how far it got (0 sent and answered, 1 could
// not connect, 2 sent but not answered).
pid_t RequestAsNobody(const QString& path) {
  const std::string name = QFile::encodeName(path).toStdString();
  const std::string request = EncodeHandOver(Request({"/from/another/user.jpg"}));
  const passwd* nobody = ::getpwnam("nobody");
  const pid_t child = ::fork();
  if (child != 0) return child;
  if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
    ::_exit(3);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, name.c_str(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
  if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) ::_exit(2);
  timeval wait{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char reply[4] = {};
  ::_exit(::read(fd, reply, 3) == 3 ? 0 : 2);
}

int ExitOf(pid_t child) {
  int status = -1;
  EXPECT_TRUE(QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 8000));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(HandOverTest, NothingAnotherUserSendsReachesTheRunningCopy) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  Served served;
  ASSERT_TRUE(served.Server().Listen());
  // The private folder keeps the other user out before the socket is reached.
  EXPECT_EQ(ExitOf(RequestAsNobody(served.Path())), 1);
  // Opened to all by mistake, folder and socket: the peer's user is checked.
  ::chmod(QFile::encodeName(served.Folder()).constData(), 0755);
  ::chmod(QFile::encodeName(served.Path()).constData(), 0666);
  EXPECT_EQ(ExitOf(RequestAsNobody(served.Path())), 2);
  // The user's own request after it is the only one received.
  ASSERT_TRUE(served.HandOverWhileServing({"/own.jpg"}));
  EXPECT_EQ(served.Received(), std::vector<Paths>{{"/own.jpg"}});
}

}  // namespace
}  // namespace pictavo::qt
