#include "gui/forms/LMForm.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScreen>
#include <QUrl>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <chrono>

namespace ostrel::gui {

namespace {

// Quiet time after the last move or resize event of a window-manager drag before saving.
constexpr int kSaveDelayMs = 300;

QRect PrimaryWorkArea() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  return primary != nullptr ? primary->availableGeometry() : QRect();
}

QStringList LocalFiles(const QMimeData* data) {
  QStringList files;
  if (data == nullptr || !data->hasUrls()) {
    return files;
  }
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) {
      files.append(url.toLocalFile());
    }
  }
  return files;
}

// Puts the window's own options back when it goes out of scope, also on an exception.
class TOptionsRestorer {
public:
  TOptionsRestorer(TLayoutManager& manager, QWidget* form, TLayoutManagerControlOptions options)
      : FManager(manager), FForm(form), FOptions(options) {}
  ~TOptionsRestorer() { FManager.SetOptions(FForm, FOptions); }
  TOptionsRestorer(const TOptionsRestorer&) = delete;
  TOptionsRestorer& operator=(const TOptionsRestorer&) = delete;

private:
  TLayoutManager& FManager;
  QWidget* FForm;
  TLayoutManagerControlOptions FOptions;
};

} // namespace

TLMForm::TLMForm(QWidget* parent, TLMForm* mainForm, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window), FLM(std::make_unique<TLayoutManager>(this)),
      FUID(std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count()) {
  if (FLM->Storage() == nullptr && mainForm != nullptr && mainForm != this) {
    FLM->SetStorage(mainForm->LayoutManager().Storage());
    SetLayoutReadOnly(mainForm->LayoutReadOnly());
  }
  FSaveTimer.setSingleShot(true);
  FSaveTimer.setInterval(kSaveDelayMs);
  connect(&FSaveTimer, &QTimer::timeout, this, &TLMForm::SaveTimerFired);
  for (QScreen* screen : QGuiApplication::screens()) {
    WatchScreen(screen);
  }
  connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
    WatchScreen(screen);
    ApplyDisplayChange();
  });
  connect(qApp, &QGuiApplication::screenRemoved, this, [this] { ApplyDisplayChange(); });
  CenterTo(nullptr);
}

TLMForm::~TLMForm() {
  ReleaseLayout();
}

void TLMForm::ReleaseLayout() {
  if (FReleased) {
    return;
  }
  FReleased = true;
  FSaveTimer.stop();
  FClosing = true;
  if (FLayoutControl && !FSavedSinceClose) {
    Guarded([this] { FLM->Save(); });
  }
  FLM->Clear(false);
  FLayoutControl = false;
}

void TLMForm::Guarded(const std::function<void()>& work) {
  try {
    work();
  } catch (const std::exception& error) {
    LayoutFailed(error);
  }
}

void TLMForm::LayoutFailed(const std::exception& error) {
  qWarning("The window layout could not be restored or saved: %s", error.what());
}

void TLMForm::SetLayoutControl(bool value) {
  if (value == FLayoutControl) {
    return;
  }
  FLayoutControl = value;
  if (value) {
    FLM->Add(static_cast<QWidget*>(this), {}, FLayoutOptions);
  } else {
    FSaveTimer.stop();
    FLM->Delete(this);
  }
}

void TLMForm::SetLayoutOptions(TLayoutManagerControlOptions value) {
  FLayoutOptions = value & kAllLayoutOptions;
  if (FLayoutControl) {
    FLM->SetOptions(this, FLayoutOptions);
  }
}

bool TLMForm::LayoutReadOnly() const {
  return FLM->ReadOnly();
}

void TLMForm::SetLayoutReadOnly(bool value) {
  FLM->SetReadOnly(value);
}

void TLMForm::SetAcceptFiles(bool value) {
  FAcceptFiles = value;
  setAcceptDrops(value);
}

void TLMForm::CenterIn(const QRect& area) {
  const QRect frame = frameGeometry();
  move(area.left() + (area.width() - frame.width()) / 2,
       area.top() + (area.height() - frame.height()) / 2);
}

void TLMForm::CenterTo(const QWidget* form) {
  CenterIn(form != nullptr ? form->frameGeometry() : PrimaryWorkArea());
}

void TLMForm::CenterToDesktop() {
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) {
    CenterIn(primary->virtualGeometry());
  }
}

void TLMForm::CenterToMonitor(int index) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (index < 0 || index >= screens.size()) {
    CenterTo(nullptr);
    return;
  }
  CenterIn(screens[index]->availableGeometry());
}

void TLMForm::ApplyDisplayChange() {
  if (FLayoutControl) {
    const TOptionsRestorer restorer(*FLM, this, FLayoutOptions);
    const QScopedValueRollback restoring(FRestoringOwn, true);
    FLM->SetOptions(this, FLayoutOptions & ~TLayoutManagerControlOptions{loState});
    FLM->Restore(this);
  }
  const QScreen* primary = QGuiApplication::primaryScreen();
  if (primary != nullptr) {
    emit OnDisplayChange(primary->geometry().width(), primary->geometry().height(),
                         primary->depth());
  }
}

void TLMForm::WatchScreen(QScreen* screen) {
  connect(screen, &QScreen::geometryChanged, this,
          [this] { Guarded([this] { ApplyDisplayChange(); }); });
}

void TLMForm::setVisible(bool visible) {
  const bool showing = visible && !isVisible();
  if (showing) {
    FClosing = false;
    FSavedSinceClose = false;
    if (FLayoutControl) {
      Guarded([this] { FLM->Restore(); });
    }
  }
  QWidget::setVisible(visible);
  if (showing) {
    FMonNum = NearestMonitor();
    if (QWindow* handle = windowHandle(); handle != nullptr) {
      connect(handle, &QWindow::screenChanged, this, &TLMForm::CheckMonitor, Qt::UniqueConnection);
    }
  }
}

int TLMForm::NearestMonitor() const {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* nearest = QGuiApplication::screenAt(frameGeometry().center());
  if (nearest == nullptr) {
    nearest = screen();
  }
  return static_cast<int>(screens.indexOf(nearest));
}

void TLMForm::CheckMonitor() {
  if (FMonNum < 0 && !isVisible()) {
    return;
  }
  const int monitor = NearestMonitor();
  if (monitor != FMonNum) {
    const int old = FMonNum;
    FMonNum = monitor;
    emit OnMonitorChanged(old, monitor);
  }
}

void TLMForm::GeometryChanged() {
  if (!isVisible() || FLM->Restoring() || FRestoringOwn) {
    return;
  }
  CheckMonitor();
  if (FLayoutControl) {
    FSaveTimer.start();
  }
}

void TLMForm::SaveTimerFired() {
  if (QGuiApplication::mouseButtons() != Qt::NoButton) {
    FSaveTimer.start(); // the drag goes on
    return;
  }
  EndInteractiveChange();
}

void TLMForm::EndInteractiveChange() {
  FSaveTimer.stop();
  if (FLayoutControl) {
    Guarded([this] { FLM->Save(); });
  }
}

void TLMForm::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  GeometryChanged();
}

void TLMForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  GeometryChanged();
}

bool TLMForm::event(QEvent* event) {
  const bool result = QWidget::event(event); // a subclass's closeEvent runs in here
  if (event->type() == QEvent::Close && event->isAccepted()) {
    FClosing = true;
    FSaveTimer.stop();
    if (FLayoutControl) {
      Guarded([this] { FLM->Save(); });
      FSavedSinceClose = true;
    }
  }
  return result;
}

void TLMForm::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) {
    return;
  }
  const Qt::WindowStates oldState = static_cast<QWindowStateChangeEvent*>(event)->oldState();
  const Qt::WindowStates state = windowState();
  if (state == oldState) {
    return;
  }
  if ((state & Qt::WindowMinimized) != 0) {
    emit OnMinimize();
  } else if ((state & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0) {
    emit OnMaximize();
  } else {
    emit OnRestore();
  }
}

void TLMForm::dragEnterEvent(QDragEnterEvent* event) {
  if (FAcceptFiles && !LocalFiles(event->mimeData()).isEmpty()) {
    event->acceptProposedAction();
    return;
  }
  QWidget::dragEnterEvent(event);
}

void TLMForm::dropEvent(QDropEvent* event) {
  if (!FAcceptFiles) {
    QWidget::dropEvent(event);
    return;
  }
  const QStringList files = LocalFiles(event->mimeData());
  if (files.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit OnDropFiles(files);
}

} // namespace ostrel::gui
