#pragma once
// A later start with files hands them to the running copy over a local
// socket in the user's private run-time folder, beside the instance lock.
// Only the user may enter that folder, the socket is 0600, and a peer of
// another user is dropped unread: nothing another user writes reaches the
// running copy. A crashed copy's socket is replaced by the next copy to take
// the lock.
#include <QLocalServer>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pictavo::qt {

// The socket beside the lock; empty when the user has no private folder.
QString DefaultHandOverPath();

// The running copy's end. handler runs on the event loop, once a whole
// request has come, for every request.
class HandOverServer {
 public:
  using Handler = std::function<void(std::vector<std::string> paths)>;
  HandOverServer(QString path, Handler handler);
  ~HandOverServer();
  // Call only while holding the instance lock: whatever lies at the path is
  // a dead copy's and is replaced. false when the socket could not be made.
  bool Listen();

 private:
  void Accept();
  QString path_;
  Handler handler_;
  QLocalServer server_;
};

// The later start's end: true once the running copy has confirmed it has the
// paths. Keeps trying to reach it until timeoutMs (it may be starting still).
bool HandOver(const QString& path, const std::vector<std::string>& paths, int timeoutMs);

// The request's bytes, and reading them back (false: not a request). Paths
// are absolute and may hold any byte but NUL.
std::string EncodeHandOver(const std::vector<std::string>& paths);
bool DecodeHandOver(const std::string& bytes, std::vector<std::string>& paths);
// A request, header included, is never longer.
constexpr size_t kHandOverLimit = 1 << 20;

}  // namespace pictavo::qt
