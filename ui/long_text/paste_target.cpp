#include "ui/long_text/paste_target.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace k3yz {
namespace {

xcb_atom_t Intern(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Sees each selection request before Qt answers it; Qt then asks the clipboard's data for what
// the request needs, in the same call.
class RequestWatch final : public QAbstractNativeEventFilter {
 public:
  explicit RequestWatch(xcb_connection_t* connection)
      : text_(Intern(connection, "TEXT")), multiple_(Intern(connection, "MULTIPLE")) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") {
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
      const xcb_atom_t asked = static_cast<const xcb_selection_request_event_t*>(message)->target;
      target = asked == XCB_ATOM_STRING || asked == text_ ? PasteTarget::kLatin1
               : asked == multiple_                       ? PasteTarget::kEither
                                                          : PasteTarget::kUtf8;
    }
    return false;
  }

  PasteTarget target = PasteTarget::kUtf8;

 private:
  xcb_atom_t text_;
  xcb_atom_t multiple_;
};

// One watch for the application object that runs (tests make more than one in turn).
std::unique_ptr<RequestWatch> watch;
QPointer<QCoreApplication> watched;

}  // namespace

void WatchPasteTargets() {
  auto* x11 =
      qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  // The offscreen platform answers too, without a connection.
  if (x11 == nullptr || x11->connection() == nullptr ||
      (watch && watched == QCoreApplication::instance())) {
    return;
  }
  watch = std::make_unique<RequestWatch>(x11->connection());
  QCoreApplication::instance()->installNativeEventFilter(watch.get());
  watched = QCoreApplication::instance();
}

PasteTarget CurrentPasteTarget() {
  return watch && watched == QCoreApplication::instance() ? watch->target : PasteTarget::kUtf8;
}

}  // namespace k3yz
