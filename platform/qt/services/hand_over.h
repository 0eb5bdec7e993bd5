#pragma once
// A later start with files hands them to the running copy over a local
// socket in the user's private run-time folder, beside the instance lock,
// with the activation its launcher gave it, so that the copy may come to the
// front. Only the user may enter that folder, the socket is 0600, and a peer
// of another user is dropped unread: nothing another user writes reaches the
// running copy. A crashed copy's socket is replaced by the next copy to take
// the lock.
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pictavo::qt {

// What a launcher gives a start so that its window may take the focus.
struct Activation {
  std::string token;      // XDG_ACTIVATION_TOKEN, a Wayland compositor's
  std::string startupId;  // DESKTOP_STARTUP_ID, an X launcher's
};

// What a later start hands over: absolute paths (none: it only asks whether
// the copy answers) and its activation.
struct HandOverRequest {
  std::vector<std::string> paths;
  Activation activation;
};

// The running copy's end. handler runs on the event loop, once a whole
// request has come, for every request. A flood of connections costs at most
// kMaxOpen descriptors; while the process has none to spare, accepting waits
// and tries again; a socket that could not be made is made again later.
class HandOverServer {
 public:
  using Handler = std::function<void(HandOverRequest request)>;
  static constexpr int kMaxOpen = 16;

  HandOverServer(QString path, Handler handler);
  ~HandOverServer();
  HandOverServer(const HandOverServer&) = delete;
  HandOverServer& operator=(const HandOverServer&) = delete;
  // Call only while holding the instance lock: whatever lies at the path is
  // a dead copy's and is replaced. false when the socket could not be made
  // now; it is tried again until it is.
  bool Listen();

 private:
  bool MakeSocket();
  void AcceptWaiting();
  void Serve(int descriptor);
  void TryAgainLater();
  void Close();

  QString path_;
  Handler handler_;
  int listener_ = -1;
  std::unique_ptr<QSocketNotifier> waiting_;
  QTimer again_;
  int againMs_ = 0;
  int open_ = 0;
  QObject sockets_;  // the served connections' parent: they go first
};

// The later start's end: true once the running copy has confirmed it has the
// request. Keeps trying to reach it until timeoutMs (it may be starting still).
bool HandOver(const QString& path, const HandOverRequest& request, int timeoutMs);

// The request's bytes, and reading them back (false: not a request). Paths
// are absolute and may hold any byte but NUL.
std::string EncodeHandOver(const HandOverRequest& request);
bool DecodeHandOver(const std::string& bytes, HandOverRequest& request);
// A request, header included, is never longer.
constexpr size_t kHandOverLimit = 1 << 20;

}  // namespace pictavo::qt
