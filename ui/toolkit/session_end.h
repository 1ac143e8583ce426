#pragma once

#include <QObject>

class QSocketNotifier;

namespace k3yz {

// Ends the event loop when the session ends: SIGTERM (log off, shutdown) or SIGHUP. The signal
// handler only writes a byte into a socket pair; the loop reads it and quits, so the program
// ends normally with exit code 0. One instance at a time. On Windows, which ends a windowed
// program by messages that Qt answers, it does nothing.
class SessionEnd : public QObject {
  Q_OBJECT

 public:
  explicit SessionEnd(QObject* parent);
  ~SessionEnd() override;

 private:
  void Ended();

  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace k3yz
