#include "ui/toolkit/form.h"

#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "ui/toolkit/control.h"
#include "ui/toolkit/form_accessible.h"

namespace k3yz {
namespace {

// `parent`'s designed controls in their tab order, each followed at once by its own.
void CollectTabStops(const QWidget* parent, std::vector<QWidget*>& stops) {
  std::vector<QWidget*> controls;
  for (QObject* child : parent->children()) {
    if (auto* control = qobject_cast<QWidget*>(child);
        control != nullptr && TabOrder(control) >= 0) {
      controls.push_back(control);
    }
  }
  std::stable_sort(controls.begin(), controls.end(),
                   [](const QWidget* a, const QWidget* b) { return TabOrder(a) < TabOrder(b); });
  for (QWidget* control : controls) {
    if ((control->focusPolicy() & Qt::TabFocus) != 0) {
      stops.push_back(control);
    }
    CollectTabStops(control, stops);
  }
}

}  // namespace

TForm::TForm() : client_(new QWidget) {
  InstallFormAccessibility();
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  setLayoutDirection(Qt::LeftToRight);
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::NoFocus);
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);

  client_->setObjectName(QStringLiteral("Client"));
  setViewport(client_);
  client_->setBackgroundRole(QPalette::Button);
  client_->setAutoFillBackground(true);
}

void TForm::SetOuterBounds(QRect outer) {
  outer_ = outer;
  outer_fitted_ = false;
  placed_ = false;
  // Until the frame is known the client area takes the whole outer size.
  const QRect logical = LogicalFromPhysical(outer, ScreenAtPhysical(outer.topLeft()));
  move(logical.topLeft());
  resize(logical.size());
}

void TForm::DoCreate() {
  RunHandler(OnCreate, this);
}

void TForm::Show() {
  ArrangeTabStops();
  // Where the platform frames the window at once (offscreen), it is fitted before it shows.
  create();
  connect(windowHandle(), &QWindow::screenChanged, this, &TForm::ScreenChanged,
          Qt::UniqueConnection);
  ScreenChanged(windowHandle()->screen());
  FitOuterSize();
  show();
}

bool TForm::event(QEvent* event) {
  const bool handled = QAbstractScrollArea::event(event);
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
    case QEvent::WindowActivate:
      FitOuterSize();
      break;
    default:
      break;
  }
  return handled;
}

void TForm::ArrangeTabStops() {
  std::vector<QWidget*> stops;
  CollectTabStops(client_, stops);
  for (std::size_t i = 1; i < stops.size(); ++i) {
    QWidget::setTabOrder(stops[i - 1], stops[i]);
  }
  if (!stops.empty() && focusWidget() == nullptr) {
    stops.front()->setFocus(Qt::OtherFocusReason);
  }
}

void TForm::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FitScrollRange();
}

void TForm::scrollContentsBy(int dx, int dy) {
  // Moves the controls (and what is drawn) with the bars.
  client_->scroll(dx, dy);
}

bool TForm::focusNextPrevChild(bool next) {
  if (!QAbstractScrollArea::focusNextPrevChild(next)) {
    return false;
  }
  if (const QWidget* focused = focusWidget()) {
    EnsureVisible(focused);
  }
  return true;
}

void TForm::FitScrollRange() {
  // The controls stand scrolled by the bars' values; their extent is taken where they stand
  // unscrolled.
  QScrollBar* horizontal = horizontalScrollBar();
  QScrollBar* vertical = verticalScrollBar();
  const QRect used = client_->childrenRect().translated(horizontal->value(), vertical->value());
  const QSize content(std::max(used.right() + 1, 0), std::max(used.bottom() + 1, 0));
  // Where the controls fit without bars, none show; otherwise the bars take their room.
  const QSize most = maximumViewportSize();
  const QSize shown =
      content.width() <= most.width() && content.height() <= most.height() ? most : client_->size();
  horizontal->setRange(0, content.width() - shown.width());
  horizontal->setPageStep(shown.width());
  vertical->setRange(0, content.height() - shown.height());
  vertical->setPageStep(shown.height());
}

void TForm::EnsureVisible(const QWidget* control) {
  // As QScrollArea::ensureWidgetVisible, with its margins.
  constexpr int kMargin = 50;
  QRect wanted(control->mapTo(client_, QPoint(0, 0)), control->size());
  const QRect view = client_->rect();
  if (view.contains(wanted)) {
    return;
  }
  wanted.adjust(-kMargin, -kMargin, kMargin, kMargin);
  const auto scroll_by = [](QScrollBar* bar, int near, int far, int length) {
    if (far - near + 1 > length) {
      bar->setValue(bar->value() + (near + far) / 2 - length / 2);
    } else if (far >= length) {
      bar->setValue(bar->value() + far - length + 1);
    } else if (near < 0) {
      bar->setValue(bar->value() + near);
    }
  };
  scroll_by(horizontalScrollBar(), wanted.left(), wanted.right(), view.width());
  scroll_by(verticalScrollBar(), wanted.top(), wanted.bottom(), view.height());
}

void TForm::FitDesignScale() {
  if (design_font_pixels_ < 0) {
    design_font_pixels_ = std::max(font().pixelSize(), 0);
  }
  const ScreenScale now = ScaleOf(screen());
  const qreal ratio = now.design_ratio;
  const bool rescale = ratio != scale_.design_ratio;
  scale_ = now;
  if (!rescale) {
    return;
  }
  if (design_font_pixels_ > 0) {
    QFont scaled = font();
    scaled.setPixelSize(ScaleFontPixels(design_font_pixels_, ratio));
    setFont(scaled);
    // Qt 6.4 does not hand a second font change on to children that took the first one.
    for (QWidget* child : findChildren<QWidget*>()) {
      child->setFont(scaled);
    }
  }
  // The window's own controls stand where the bars have scrolled them.
  const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
  for (QWidget* control : client_->findChildren<QWidget*>()) {
    if (const QRect design = DesignBounds(control); !design.isNull()) {
      const QRect scaled = ScaleRect(design, ratio);
      control->setGeometry(control->parentWidget() == client_ ? scaled.translated(-scrolled)
                                                              : scaled);
    }
  }
}

void TForm::ScreenChanged(QScreen* screen) {
  if (watched_screen_ != screen) {
    if (watched_screen_ != nullptr) {
      disconnect(watched_screen_, nullptr, this, nullptr);
    }
    watched_screen_ = screen;
    if (screen != nullptr) {
      // A change of the DPI setting while the program runs.
      connect(screen, &QScreen::logicalDotsPerInchChanged, this,
              [this] { ScreenChanged(watched_screen_); });
      connect(screen, &QObject::destroyed, this, [this] { watched_screen_ = nullptr; });
    }
  }
  const qreal ratio_before = scale_.device_pixel_ratio;
  FitDesignScale();
  FitScrollRange();
  // The smallest the window may be made: room for both bars, as a scroll area asks.
  setMinimumSize(minimumSizeHint());
  if (scale_.device_pixel_ratio != ratio_before && outer_fitted_) {
    // The same physical outer size at the window's new place, fitted once as at the start.
    outer_fitted_ = false;
    placed_ = true;
    FitOuterSize();
  }
}

void TForm::FitOuterSize() {
  if (outer_fitted_ || outer_.isNull() || windowHandle() == nullptr ||
      (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
    return;
  }
  const QMargins frame = WindowFrame(this);
  if (frame.isNull()) {
    return;  // Not framed yet, or never (no window manager): the client is the whole window.
  }
  outer_fitted_ = true;
  const QRect logical = LogicalFromPhysical(outer_, screen());
  resize(logical.size().shrunkBy(frame));
  if (!placed_) {
    placed_ = true;
    move(logical.topLeft());
  }
}

}  // namespace k3yz
