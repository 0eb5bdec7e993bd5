/*
 * Carries file paths from a later start to the running copy over a local socket, both ends sharing
 * one text-headed format. The sender encodes the paths, connects, writes and waits for the reply.
 * The server gathers bytes per connection until they decode as a whole request, replies, and only
 * then queues the handler on the event loop. A true result at the sender therefore means the paths
 * were received, not that they have been opened.
 */
#include "platform/qt/services/hand_over.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include "platform/qt/services/user_runtime_folder.h"

namespace pictavo::qt {
namespace {

// "PICTAVO-OPEN 1\n", the payload's length in decimal and "\n", then the
// payload: each path followed by a NUL. The reply is "OK\n".
constexpr char kHeader[] = "PICTAVO-OPEN 1\n";
constexpr char kReply[] = "OK\n";
// A peer that sends nothing whole in this time is dropped.
constexpr int kRequestTimeoutMs = 2000;

// The kernel supplies these credentials, so the peer cannot choose them. A failed query counts as
// another user.
bool PeerIsThisUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == ::geteuid();
}

}  // namespace

QString DefaultHandOverPath() {
  const std::string folder = UserRuntimeFolder();
  if (folder.empty()) return {};
  return QDir(QString::fromStdString(folder)).filePath(QStringLiteral("pictavo.socket"));
}

// For "/a" and "/b" the payload is 6 bytes, two for each path and a NUL after each, so the length
// line reads "6". No paths give length 0, which still decodes as a request.
std::string EncodeHandOver(const std::vector<std::string>& paths) {
  std::string payload;
  for (const std::string& path : paths) {
    payload += path;
    payload += '\0';
  }
  return kHeader + std::to_string(payload.size()) + "\n" + payload;
}

// Needs the exact whole request: a partial one and one with extra bytes both give false. paths is
// untouched until the header and length have passed, but may hold the first few entries if a later
// path is refused.
bool DecodeHandOver(const std::string& bytes, std::vector<std::string>& paths) {
  const std::string header = kHeader;
  if (bytes.compare(0, header.size(), header) != 0) return false;
  const size_t newline = bytes.find('\n', header.size());
  // One to eight digits are accepted, which keeps the sum below from overflowing.
  if (newline == std::string::npos || newline == header.size() || newline - header.size() > 8) return false;
  size_t length = 0;
  for (size_t i = header.size(); i < newline; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
    length = length * 10 + static_cast<size_t>(bytes[i] - '0');
  }
  const std::string payload = bytes.substr(newline + 1);
  // The NUL required at the end guarantees that each search in the loop below finds one.
  if (payload.size() != length || (!payload.empty() && payload.back() != '\0')) return false;
  paths.clear();
  size_t start = 0;
  while (start < payload.size()) {
    const size_t end = payload.find('\0', start);
    const std::string path = payload.substr(start, end - start);
    if (path.empty() || path.front() != '/') return false;
    paths.push_back(path);
    start = end + 1;
  }
  return true;
}

HandOverServer::HandOverServer(QString path, Handler handler) : path_(std::move(path)), handler_(std::move(handler)) {
  // The connection belongs to server_, a member, so the captured this cannot outlive the object
  // through it.
  QObject::connect(&server_, &QLocalServer::newConnection, [this] { Accept(); });
}

HandOverServer::~HandOverServer() { server_.close(); }

bool HandOverServer::Listen() {
  if (path_.isEmpty()) return false;
  // What is there is a dead copy's: the lock is ours.
  QLocalServer::removeServer(path_);
  // The option takes effect only if set before listen().
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(path_)) return false;
  ::chmod(QFile::encodeName(path_).constData(), 0600);
  return true;
}

void HandOverServer::Accept() {
  // One newConnection signal may stand for several waiting connections, so the queue is drained.
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (!PeerIsThisUser(*socket)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Shared with the readyRead handler, because one request may arrive in several pieces.
    auto received = std::make_shared<std::string>();
    // The socket is the timer's context: if it is deleted first, the timer never fires on it.
    QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
      // Reads at most one byte past the limit, enough to notice an oversized request without
      // buffering the rest.
      const QByteArray bytes = socket->read(static_cast<qint64>(kHandOverLimit + 1 - received->size()));
      received->append(bytes.constData(), static_cast<size_t>(bytes.size()));
      if (received->size() > kHandOverLimit) {
        socket->abort();
        return;
      }
      std::vector<std::string> paths;
      // Malformed bytes end up here too; that connection lasts until the timeout, the size limit
      // or the peer's leaving.
      if (!DecodeHandOver(*received, paths)) return;  // not whole yet
      // Emptied so that bytes arriving later cannot make the same request decode a second time.
      received->clear();
      socket->write(kReply);
      socket->flush();
      socket->disconnectFromServer();
      // After this event: the handler may wait on a message box meanwhile.
      QTimer::singleShot(0, [handler = handler_, paths = std::move(paths)] { handler(paths); });
    });
  }
}

bool HandOver(const QString& path, const std::vector<std::string>& paths, int timeoutMs) {
  if (path.isEmpty()) return false;
  QDeadlineTimer deadline(timeoutMs);
  const std::string request = EncodeHandOver(paths);
  if (request.size() > kHandOverLimit) return false;
  // Only connecting is retried. Once connected, a failed write or a missing reply ends the attempt
  // with false. All the waits draw on the same deadline.
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
      // The running copy may not listen yet: it takes the lock first.
      QThread::msleep(20);
      continue;
    }
    socket.write(request.data(), static_cast<qint64>(request.size()));
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
    QByteArray reply;
    // The reply is three bytes without the terminating NUL and may arrive in pieces.
    while (reply.size() < static_cast<qsizetype>(sizeof kReply - 1) &&
           socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
      reply += socket.readAll();
    return reply.startsWith(kReply);
  }
  return false;
}

}  // namespace pictavo::qt
