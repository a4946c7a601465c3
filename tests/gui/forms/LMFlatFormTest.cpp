#include "gui/forms/LMFlatForm.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace ostrel::gui {
namespace {

const QColor kBorder(200, 30, 40);
const QColor kFill(250, 250, 250);

std::unique_ptr<TLMFlatForm> MakeForm() {
  auto form = std::make_unique<TLMFlatForm>();
  form->setAutoFillBackground(true);
  QPalette palette = form->palette();
  palette.setColor(QPalette::Window, kFill);
  form->setPalette(palette);
  form->SetBorderColor(kBorder);
  form->setGeometry(40, 50, 300, 200);
  return form;
}

TEST(LMFlatFormTest, HitTestReportsTheSizingEdgesWithinTwelvePixels) {
  const auto form = MakeForm();
  struct TCase {
    QPoint Point;
    Qt::Edges Expected;
  };
  const TCase cases[] = {
      {{150, 100}, {}},
      {{288, 100}, Qt::RightEdge}, // 11 pixels inside the right edge
      {{287, 100}, {}},            // 12 pixels inside
      {{11, 100}, Qt::LeftEdge},
      {{12, 100}, {}},
      {{150, 11}, Qt::TopEdge},
      {{150, 12}, {}},
      {{150, 188}, Qt::BottomEdge},
      {{150, 187}, {}},
      {{0, 0}, Qt::TopEdge | Qt::LeftEdge},
      {{299, 5}, Qt::TopEdge | Qt::RightEdge},
      {{5, 199}, Qt::BottomEdge | Qt::LeftEdge},
      {{290, 190}, Qt::BottomEdge | Qt::RightEdge},
      {{-1, 100}, {}}, // outside the window
      {{300, 100}, {}},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(testing::Message() << item.Point.x() << "," << item.Point.y());
    EXPECT_EQ(form->HitTest(item.Point), item.Expected);
  }
}

TEST(LMFlatFormTest, CornersWinInAWindowNarrowerThanBothBands) {
  auto form = MakeForm();
  form->setMinimumSize(0, 0);
  form->resize(20, 200); // every column is within reach of both the left and the right edge
  EXPECT_EQ(form->HitTest({10, 3}), Qt::TopEdge | Qt::LeftEdge);
  EXPECT_EQ(form->HitTest({10, 196}), Qt::BottomEdge | Qt::LeftEdge);
  EXPECT_EQ(form->HitTest({10, 100}), Qt::LeftEdge);
}

TEST(LMFlatFormTest, NoSizingEdgesWhenNotResizeableOrMaximised) {
  auto form = MakeForm();
  form->SetResizeable(false);
  EXPECT_EQ(form->HitTest({0, 0}), Qt::Edges());
  EXPECT_EQ(form->HitTest({295, 100}), Qt::Edges());

  form->SetResizeable(true);
  form->showMaximized();
  ASSERT_TRUE(form->isMaximized());
  EXPECT_EQ(form->HitTest({0, 0}), Qt::Edges());
  EXPECT_EQ(form->HitTest({form->width() - 1, 100}), Qt::Edges());
}

TEST(LMFlatFormTest, MaximizedBoundsAreTheWorkAreaOneRowShorter) {
  EXPECT_EQ(TLMFlatForm::MaximizedBounds(QRect(0, 0, 1920, 1040)), QRect(0, 0, 1920, 1039));
  EXPECT_EQ(TLMFlatForm::MaximizedBounds(QRect(1920, 24, 1280, 1000)), QRect(1920, 24, 1280, 999));
}

bool IsBorder(const QImage& image, int x, int y) {
  return image.pixelColor(x, y) == kBorder;
}

TEST(LMFlatFormTest, PaintsTheBorderLineAndKeepsChildrenOffIt) {
  auto form = MakeForm();
  form->show();
  EXPECT_EQ(form->contentsMargins(), QMargins(1, 1, 1, 1));
  const QImage image = form->grab().toImage();
  ASSERT_EQ(image.size(), QSize(300, 200));
  const QPoint edge[] = {{0, 0},   {299, 0},   {0, 199}, {299, 199},
                         {150, 0}, {150, 199}, {0, 100}, {299, 100}};
  for (const QPoint& point : edge) {
    SCOPED_TRACE(testing::Message() << point.x() << "," << point.y());
    EXPECT_TRUE(IsBorder(image, point.x(), point.y()));
  }
  EXPECT_EQ(image.pixelColor(1, 1), kFill);
  EXPECT_EQ(image.pixelColor(298, 198), kFill);

  form->SetBorderColor(Qt::blue);
  EXPECT_EQ(form->grab().toImage().pixelColor(299, 100), QColor(Qt::blue));
}

TEST(LMFlatFormTest, MaximisedWindowHasNoBorderLineAndNoMargins) {
  auto form = MakeForm();
  form->showMaximized();
  QTest::qWait(50); // the platform resizes the maximised window
  ASSERT_TRUE(form->isMaximized());
  EXPECT_EQ(form->contentsMargins(), QMargins(0, 0, 0, 0));

  const QImage image = form->grab().toImage();
  EXPECT_EQ(image.pixelColor(0, 0), kFill);
  EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() / 2), kFill);

  form->showNormal();
  EXPECT_EQ(form->contentsMargins(), QMargins(1, 1, 1, 1));
  EXPECT_TRUE(IsBorder(form->grab().toImage(), 0, 0));
}

void SendMouse(QWidget& widget, QEvent::Type type, const QPoint& local, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(local), QPointF(widget.mapToGlobal(local)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(&widget, &event);
}

TEST(LMFlatFormTest, DraggingTheBandResizesByHandWithoutAWindowManager) {
  auto form = MakeForm();
  form->setMinimumSize(100, 80);
  form->show();
  const QRect before = form->geometry();
  // The offscreen platform cannot resize through a window manager, so the form does it.
  SendMouse(*form, QEvent::MouseButtonPress, {295, 195}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(*form, QEvent::MouseMove, {335, 215}, Qt::NoButton, Qt::LeftButton);
  SendMouse(*form, QEvent::MouseButtonRelease, {335, 215}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(form->geometry(), QRect(before.topLeft(), QSize(340, 220)));

  // The left edge stops at the minimum width.
  SendMouse(*form, QEvent::MouseButtonPress, {2, 100}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(*form, QEvent::MouseMove, {600, 100}, Qt::NoButton, Qt::LeftButton);
  SendMouse(*form, QEvent::MouseButtonRelease, {600, 100}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(form->geometry().width(), 101);
  EXPECT_EQ(form->geometry().right(), before.left() + 339);

  // A press in the client area resizes nothing.
  const QRect after = form->geometry();
  SendMouse(*form, QEvent::MouseButtonPress, {50, 40}, Qt::LeftButton, Qt::LeftButton);
  SendMouse(*form, QEvent::MouseMove, {80, 70}, Qt::NoButton, Qt::LeftButton);
  SendMouse(*form, QEvent::MouseButtonRelease, {80, 70}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(form->geometry(), after);
}

TEST(LMFlatFormTest, ANarrowBandOverChildrenThatTakeClicksResizesAndLeavesTheRestToThem) {
  auto form = MakeForm();
  form->setMinimumSize(100, 80);
  auto* layout = new QVBoxLayout(form.get());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* button = new QPushButton(QStringLiteral("Covers the window"), form.get());
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  layout->addWidget(button);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
  form->show();
  const QRect before = form->geometry();
  auto onButton = [&](QEvent::Type type, const QPoint& inForm, Qt::MouseButton changed,
                      Qt::MouseButtons held) {
    SendMouse(*button, type, button->mapFrom(form.get(), inForm), changed, held);
  };

  // Two pixels from the right edge, over the button: a resize, not a click.
  onButton(QEvent::MouseButtonPress, {297, 100}, Qt::LeftButton, Qt::LeftButton);
  onButton(QEvent::MouseMove, {337, 100}, Qt::NoButton, Qt::LeftButton);
  onButton(QEvent::MouseButtonRelease, {337, 100}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(form->geometry(), QRect(before.topLeft(), QSize(340, before.height())));
  EXPECT_EQ(clicks, 0);

  // Ten pixels in, still inside the window's own band, the button keeps its click.
  const QRect after = form->geometry();
  onButton(QEvent::MouseButtonPress, {329, 100}, Qt::LeftButton, Qt::LeftButton);
  onButton(QEvent::MouseButtonRelease, {329, 100}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(form->geometry(), after);
}

TEST(LMFlatFormTest, SizeCursorsOverTheBand) {
  auto form = MakeForm();
  form->show();
  struct TCase {
    QPoint Point;
    Qt::CursorShape Expected;
  };
  const TCase cases[] = {
      {{2, 2}, Qt::SizeFDiagCursor}, {{297, 2}, Qt::SizeBDiagCursor},
      {{150, 3}, Qt::SizeVerCursor}, {{296, 100}, Qt::SizeHorCursor},
      {{150, 100}, Qt::ArrowCursor},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(testing::Message() << item.Point.x() << "," << item.Point.y());
    SendMouse(*form, QEvent::MouseMove, item.Point, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(form->cursor().shape(), item.Expected);
  }
}

TEST(LMFlatFormTest, IsAFramelessWindowThatKeepsItsMinimiseAndMaximiseButtons) {
  const TLMFlatForm form;
  EXPECT_TRUE(form.isWindow());
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form.Resizeable());
  EXPECT_EQ(form.BorderColor(), QColor(Qt::black));
}

} // namespace
} // namespace ostrel::gui
