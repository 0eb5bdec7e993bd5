#include "platform/qt/services/hand_over.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QThread>
#include <cerrno>
#include <cstring>

namespace pictavo::qt {
namespace {

// "PICTAVO-OPEN 2\n", the payload's length in decimal and "\n", then the
// payload: the activation token, the startup id and each path, each followed
// by a NUL. The reply is "OK\n".
constexpr char kHeader[] = "PICTAVO-OPEN 2\n";
constexpr char kReply[] = "OK\n";
// A peer that sends nothing whole in this time is dropped.
constexpr int kRequestTimeoutMs = 2000;
// Connections the kernel holds for the copy before refusing more.
constexpr int kBacklog = 64;
// While descriptors or memory are short: the first wait, and the longest.
constexpr int kFirstWaitMs = 50;
constexpr int kLongestWaitMs = 1000;

bool PeerIsThisUser(int descriptor) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// What passes if the process waits: it has run out of descriptors or memory.
bool PassingShortage(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// The next NUL-ended field of payload from start on; false when there is none.
bool NextField(const std::string& payload, size_t& start, std::string& field) {
  if (start >= payload.size()) return false;
  const size_t end = payload.find('\0', start);
  field = payload.substr(start, end - start);
  start = end + 1;
  return true;
}

}  // namespace

std::string EncodeHandOver(const HandOverRequest& request) {
  std::string payload;
  for (const std::string* field : {&request.activation.token, &request.activation.startupId}) {
    payload += *field;
    payload += '\0';
  }
  for (const std::string& path : request.paths) {
    payload += path;
    payload += '\0';
  }
  return kHeader + std::to_string(payload.size()) + "\n" + payload;
}

bool DecodeHandOver(const std::string& bytes, HandOverRequest& request) {
  const std::string header = kHeader;
  if (bytes.compare(0, header.size(), header) != 0) return false;
  const size_t newline = bytes.find('\n', header.size());
  if (newline == std::string::npos || newline == header.size() || newline - header.size() > 8) return false;
  size_t length = 0;
  for (size_t i = header.size(); i < newline; ++i) {
    if (bytes[i] < '0' || bytes[i] > '9') return false;
    length = length * 10 + static_cast<size_t>(bytes[i] - '0');
  }
  const std::string payload = bytes.substr(newline + 1);
  if (payload.size() != length || payload.empty() || payload.back() != '\0') return false;
  HandOverRequest read;
  size_t start = 0;
  if (!NextField(payload, start, read.activation.token) || !NextField(payload, start, read.activation.startupId))
    return false;
  std::string path;
  while (NextField(payload, start, path)) {
    if (path.empty() || path.front() != '/') return false;
    read.paths.push_back(path);
  }
  request = std::move(read);
  return true;
}

HandOverServer::HandOverServer(QString path, Handler handler) : path_(std::move(path)), handler_(std::move(handler)) {
  again_.setSingleShot(true);
  QObject::connect(&again_, &QTimer::timeout, [this] {
    if (listener_ < 0) Listen();
    else AcceptWaiting();
  });
}

HandOverServer::~HandOverServer() { Close(); }

void HandOverServer::Close() {
  waiting_.reset();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

bool HandOverServer::Listen() {
  if (path_.isEmpty()) return false;
  if (listener_ >= 0) return true;
  if (MakeSocket()) {
    againMs_ = 0;
    return true;
  }
  Close();
  TryAgainLater();
  return false;
}

bool HandOverServer::MakeSocket() {
  const QByteArray name = QFile::encodeName(path_);
  sockaddr_un address{};
  if (static_cast<size_t>(name.size()) >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0) return false;
  // What is there is a dead copy's: the lock is ours. The folder is the
  // user's alone; the socket is besides.
  ::unlink(name.constData());
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
  ::chmod(name.constData(), 0600);
  if (::listen(listener_, kBacklog) != 0) return false;
  waiting_ = std::make_unique<QSocketNotifier>(listener_, QSocketNotifier::Read);
  QObject::connect(waiting_.get(), &QSocketNotifier::activated, [this] { AcceptWaiting(); });
  return true;
}

void HandOverServer::TryAgainLater() {
  if (waiting_) waiting_->setEnabled(false);
  againMs_ = againMs_ == 0 ? kFirstWaitMs : std::min(2 * againMs_, kLongestWaitMs);
  again_.start(againMs_);
}

void HandOverServer::AcceptWaiting() {
  if (listener_ < 0) return;
  while (open_ < kMaxOpen) {
    const int descriptor = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (descriptor >= 0) {
      againMs_ = 0;
      Serve(descriptor);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) break;
    if (!PassingShortage(errno)) Close();  // the socket itself is broken: a new one
    TryAgainLater();
    return;
  }
  // At the cap the connections wait in the kernel until one is served.
  waiting_->setEnabled(open_ < kMaxOpen);
}

void HandOverServer::Serve(int descriptor) {
  if (!PeerIsThisUser(descriptor)) {
    ::close(descriptor);
    return;
  }
  auto* socket = new QLocalSocket(&sockets_);
  if (!socket->setSocketDescriptor(descriptor)) {
    ::close(descriptor);
    delete socket;
    return;
  }
  ++open_;
  QObject::connect(socket, &QObject::destroyed, &sockets_, [this] {
    --open_;
    if (waiting_ && !waiting_->isEnabled() && !again_.isActive()) AcceptWaiting();
  });
  auto received = std::make_shared<std::string>();
  QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
  QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
    const QByteArray bytes = socket->read(static_cast<qint64>(kHandOverLimit + 1 - received->size()));
    received->append(bytes.constData(), static_cast<size_t>(bytes.size()));
    if (received->size() > kHandOverLimit) {
      socket->abort();
      return;
    }
    HandOverRequest request;
    if (!DecodeHandOver(*received, request)) return;  // not whole yet
    received->clear();
    socket->write(kReply);
    socket->flush();
    socket->disconnectFromServer();
    // After this event: the handler may wait on a message box meanwhile.
    QTimer::singleShot(0, [handler = handler_, request = std::move(request)] { handler(request); });
  });
}

bool HandOver(const QString& path, const HandOverRequest& request, int timeoutMs) {
  if (path.isEmpty()) return false;
  QDeadlineTimer deadline(timeoutMs);
  const std::string bytes = EncodeHandOver(request);
  if (bytes.size() > kHandOverLimit) return false;
  while (!deadline.hasExpired()) {
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
      // The running copy may not listen yet: it takes the lock first.
      QThread::msleep(20);
      continue;
    }
    socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) return false;
    QByteArray reply;
    while (reply.size() < static_cast<qsizetype>(sizeof kReply - 1) &&
           socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
      reply += socket.readAll();
    return reply.startsWith(kReply);
  }
  return false;
}

}  // namespace pictavo::qt
