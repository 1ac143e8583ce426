// The window on screens of other pixel densities. Each suite runs in the environment that
// tests/CMakeLists.txt gives it (GTEST_FILTER picks the suite): Qt's scale factor 2, two screens
// of device pixel ratios 1 and 2, and two screens of logical DPI 96 and 144 with Qt's own
// scaling off.

#include <gtest/gtest.h>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <string>
#include <vector>

#include "tests/qt_test_support.h"
#include "ui/Unit1.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/control.h"

namespace k3yz {
namespace {

using namespace Qt::Literals::StringLiterals;

class ScaledWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Values = WorkingValues{};
    TApplication::Instance()->CreateForm(Form1);
    Form1->Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form1));
    // The window is its own scroll area.
    scroll_area_ = Form1;
  }

  void TearDown() override {
    delete Form1;
    Form1 = nullptr;
  }

  static qreal Ratio() { return Form1->windowHandle()->devicePixelRatio(); }

  // The frame's place and size in physical pixels.
  static QRect PhysicalOuter() {
    const QRect logical = Form1->frameGeometry();
    const QPoint origin = Form1->screen()->geometry().topLeft();
    const qreal ratio = Ratio();
    const auto physical = [&](int value, int from) {
      return from + static_cast<int>(std::lround((value - from) * ratio));
    };
    return QRect(QPoint(physical(logical.left(), origin.x()), physical(logical.top(), origin.y())),
                 QSize(static_cast<int>(std::lround(logical.width() * ratio)),
                       static_cast<int>(std::lround(logical.height() * ratio))));
  }

  static void MoveTo(const char* screen_name) {
    QScreen* target = nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
      if (screen->name() == QString::fromLatin1(screen_name)) {
        target = screen;
      }
    }
    ASSERT_NE(target, nullptr) << screen_name;
    Form1->windowHandle()->setScreen(target);
    QCoreApplication::processEvents();
    ASSERT_EQ(Form1->screen(), target);
  }

  // Scroll bars, reach, captions and overlaps as they must be at any scale.
  void ExpectLaidOut() const {
    SCOPED_TRACE(::testing::Message() << "device pixel ratio " << Ratio() << ", logical DPI "
                                      << Form1->screen()->logicalDotsPerInch());
    QCoreApplication::processEvents();
    QScrollBar* horizontal = scroll_area_->horizontalScrollBar();
    QScrollBar* vertical = scroll_area_->verticalScrollBar();
    EXPECT_TRUE(horizontal->isVisible());
    EXPECT_TRUE(vertical->isVisible());

    // Scrolled to either end, the first frame's near edges and the last frame's and field's far
    // edges are in view: the range reaches every control.
    const QWidget* viewport = scroll_area_->viewport();
    const auto in_view = [viewport](const QWidget* control) {
      return QRect(control->mapTo(viewport, QPoint(0, 0)), control->size());
    };
    EXPECT_EQ(in_view(Form1->GroupBox2).topLeft(), Form1->GroupBox2->geometry().topLeft());
    horizontal->setValue(horizontal->maximum());
    vertical->setValue(vertical->maximum());
    QCoreApplication::processEvents();
    for (const QWidget* control :
         {static_cast<QWidget*>(Form1->GroupBox7), static_cast<QWidget*>(Form1->Edit6)}) {
      const QRect shown = in_view(control);
      EXPECT_TRUE(viewport->rect().contains(shown.bottomRight()))
          << control->objectName().toStdString() << " ends at " << shown.right() << ","
          << shown.bottom() << " in " << viewport->width() << "x" << viewport->height();
      EXPECT_GE(shown.top(), 0) << control->objectName().toStdString();
    }
    horizontal->setValue(0);
    vertical->setValue(0);

    const QList<QWidget*> controls = Form1->Client()->findChildren<QWidget*>();
    ASSERT_EQ(controls.size(), 22);
    for (const QWidget* control : controls) {
      SCOPED_TRACE(control->objectName().toStdString());
      ExpectCaptionFits(control);
      // Inside its parent: a frame's controls are not cut by the frame.
      if (control->parentWidget() != Form1->Client()) {
        EXPECT_TRUE(control->parentWidget()->rect().contains(control->geometry()));
      }
      for (const QWidget* other : controls) {
        if (other == control || other->parentWidget() != control->parentWidget()) {
          continue;
        }
        const QRect shared = control->geometry() & other->geometry();
        if (shared.isEmpty()) {
          continue;
        }
        // Only what the design overlaps, by no more than its overlap scaled: neighbouring
        // frames on their one-pixel edge, and the box columns of "a..z" and "0..9" by two
        // pixels, where the left box's caption does not reach.
        const QRect designed = DesignBounds(control) & DesignBounds(other);
        ASSERT_FALSE(designed.isEmpty()) << "overlaps " << other->objectName().toStdString();
        const qreal ratio = Form1->Scale().design_ratio;
        EXPECT_LE(shared.width(), std::ceil(designed.width() * ratio));
        EXPECT_LE(shared.height(), std::ceil(designed.height() * ratio));
        if (const auto* box = qobject_cast<const QCheckBox*>(control);
            box != nullptr && control->x() < other->x()) {
          EXPECT_LE(control->x() + CaptionRoom(box).left() + TextWidth(box, box->text()),
                    other->x());
        }
      }
    }
  }

  static QRect CaptionRoom(const QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  }

  // The widest the text is drawn: in logical pixels, and at the physical pixel size.
  static qreal TextWidth(const QWidget* control, const QString& text) {
    const qreal ratio = Ratio();
    QFont physical = control->font();
    physical.setPixelSize(static_cast<int>(std::lround(control->font().pixelSize() * ratio)));
    return std::max(QFontMetricsF(control->font()).horizontalAdvance(text),
                    QFontMetricsF(physical).horizontalAdvance(text) / ratio);
  }

  static qreal LineHeight(const QWidget* control) {
    const qreal ratio = Ratio();
    QFont physical = control->font();
    physical.setPixelSize(static_cast<int>(std::lround(control->font().pixelSize() * ratio)));
    return std::max(QFontMetricsF(control->font()).height(),
                    QFontMetricsF(physical).height() / ratio);
  }

  static void ExpectCaptionFits(const QWidget* control) {
    if (const auto* box = qobject_cast<const QCheckBox*>(control)) {
      const QRect room = CaptionRoom(box);
      EXPECT_LE(TextWidth(control, box->text()), room.width());
      EXPECT_LE(LineHeight(control), room.height());
    } else if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
      // Room for the caption between the frame's sides, as the frame draws it.
      EXPECT_LE(TextWidth(control, frame->title()) + 16 * Form1->Scale().design_ratio,
                control->width());
    } else if (const auto* button = qobject_cast<const QPushButton*>(control)) {
      EXPECT_LE(TextWidth(control, button->text()) + 8, control->width());
      EXPECT_LE(LineHeight(control), control->height());
    } else {
      // A field: one line of text fits its height.
      EXPECT_LE(LineHeight(control), control->height());
    }
  }

  QAbstractScrollArea* scroll_area_ = nullptr;
};

// QT_SCALE_FACTOR=2.
using ScaleTwoTest = ScaledWindowTest;

TEST_F(ScaleTwoTest, TheOuterSizeStaysInPhysicalPixelsAndTheClientScrolls) {
  ASSERT_EQ(Ratio(), 2);
  // 327 … 520 across and 94 … 572 down, at half a pixel: the left edge moves in to 328.
  EXPECT_EQ(PhysicalOuter(), QRect(328, 94, 192, 478));
  EXPECT_EQ(Form1->frameGeometry(), QRect(164, 47, 96, 239));
  // The controls and the font scale with Qt's logical pixels: the design's numbers stand.
  EXPECT_EQ(Form1->Edit6->geometry(), QRect(8, 16, 153, 21));
  EXPECT_EQ(Form1->GroupBox7->geometry(), QRect(8, 376, 169, 49));
  EXPECT_EQ(Form1->font().pixelSize(), 11);
  ExpectLaidOut();
}

// Two screens at 0 and 1024, of device pixel ratios 1 and 2.
using ScreenChangeTest = ScaledWindowTest;

TEST_F(ScreenChangeTest, MovedToAScreenOfAnotherRatioTheOuterSizeIsFittedAgain) {
  ASSERT_EQ(Ratio(), 1);
  EXPECT_EQ(PhysicalOuter(), QRect(327, 94, 193, 478));
  // The window stays where it is on the screen (Qt keeps its physical place, to the pixel that
  // the new ratio can reach); only its logical size is fitted again.
  const auto near_place = [] {
    const QPoint off = PhysicalOuter().topLeft() - QPoint(327, 94);
    return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1;
  };

  MoveTo("ratio2");
  ASSERT_EQ(Ratio(), 2);
  EXPECT_EQ(Form1->frameGeometry().size(), QSize(96, 239));
  EXPECT_EQ(PhysicalOuter().size(), QSize(192, 478));
  EXPECT_TRUE(near_place()) << PhysicalOuter().x() << "," << PhysicalOuter().y();
  ExpectLaidOut();

  MoveTo("ratio1");
  EXPECT_EQ(PhysicalOuter().size(), QSize(193, 478));
  EXPECT_TRUE(near_place()) << PhysicalOuter().x() << "," << PhysicalOuter().y();

  // Not against the window manager: a maximised window keeps its size.
  Form1->showMaximized();
  QCoreApplication::processEvents();
  const QSize maximised = Form1->frameGeometry().size();
  MoveTo("ratio2");
  EXPECT_EQ(Form1->frameGeometry().size(), maximised);
}

// Qt's own scaling off, two screens of logical DPI 96 and 144.
using DesignDpiTest = ScaledWindowTest;

TEST_F(DesignDpiTest, AtALogicalDpiOf144TheDesignScalesByOneAndAHalf) {
  ASSERT_EQ(Ratio(), 1);
  ASSERT_EQ(Form1->screen()->logicalDotsPerInch(), 96);
  EXPECT_EQ(PhysicalOuter(), QRect(327, 94, 193, 478));
  EXPECT_EQ(Form1->GroupBox2->geometry(), QRect(8, 8, 169, 49));

  MoveTo("dpi144");
  EXPECT_EQ(Form1->Scale().design_ratio, 1.5);
  EXPECT_EQ(PhysicalOuter().size(), QSize(193, 478));
  // Edges scaled and rounded half up: 8 … 177 becomes 12 … 265.5, so 12 … 266.
  const struct {
    QWidget* control;
    QRect bounds;
  } rows[] = {
      {Form1->GroupBox2, {12, 12, 254, 74}},  {Form1->Edit1, {12, 24, 230, 32}},
      {Form1->GroupBox3, {12, 84, 254, 74}},  {Form1->CheckBox7, {177, 24, 65, 26}},
      {Form1->Button1, {12, 372, 254, 38}},   {Form1->Edit2, {12, 26, 230, 31}},
      {Form1->GroupBox7, {12, 564, 254, 74}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(row.control->geometry(), row.bounds) << row.control->objectName().toStdString();
  }
  // 16.5 rounded down, so the captions keep their room.
  EXPECT_EQ(Form1->font().pixelSize(), 16);
  EXPECT_EQ(Form1->Edit6->font().pixelSize(), 16);
  ExpectLaidOut();

  MoveTo("dpi96");
  EXPECT_EQ(Form1->GroupBox2->geometry(), QRect(8, 8, 169, 49));
  EXPECT_EQ(Form1->Edit2->geometry(), QRect(8, 17, 153, 21));
  EXPECT_EQ(Form1->font().pixelSize(), 11);
}

}  // namespace
}  // namespace k3yz
