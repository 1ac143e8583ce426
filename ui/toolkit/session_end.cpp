/*
 * Turns a signal into a normal quit. The handler makes one socket readable, the notifier wakes the
 * event loop, and Ended runs there, where Qt calls are allowed. The sockets are file-wide because
 * a handler gets no object pointer.
 */
#include "ui/toolkit/session_end.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

namespace k3yz {
namespace {

constexpr std::array kSignals = {SIGTERM, SIGHUP};

// [0] is written by the signal handler, [1] read by the event loop.
int signal_pipe[2] = {-1, -1};

extern "C" void OnSessionSignal(int) {
  // The interrupted code may be about to read errno, which write can change.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signal_pipe[0], &byte, 1);
  errno = saved;
}

}  // namespace

SessionEnd::SessionEnd(QObject* parent) : QObject(parent) {
  // Non-blocking, so a full buffer cannot stall the handler, and the read loop in Ended stops once
  // the socket is empty.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signal_pipe) != 0) {
    signal_pipe[0] = signal_pipe[1] = -1;
    return;  // The default action (the process ends) stays in place.
  }
  notifier_ = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::Ended);
  struct sigaction action = {};
  action.sa_handler = OnSessionSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : kSignals) {
    sigaction(signal, &action, nullptr);
  }
}

SessionEnd::~SessionEnd() {
  if (notifier_ == nullptr) {
    return;
  }
  // The default actions return before the sockets close, so that a later signal does not write to
  // a closed descriptor.
  for (const int signal : kSignals) {
    std::signal(signal, SIG_DFL);
  }
  delete notifier_;
  close(signal_pipe[0]);
  close(signal_pipe[1]);
  signal_pipe[0] = signal_pipe[1] = -1;
}

void SessionEnd::Ended() {
  char bytes[16];
  while (read(signal_pipe[1], bytes, sizeof bytes) > 0) {
  }
  QCoreApplication::quit();
}

}  // namespace k3yz
