// The Qt form peer: building the window, routing keys, the modal loop.
#include "platform/qt/QtFormPeer.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolTip>

#include "platform/Form.h"
#include "platform/qt/AlignLayout.h"
#include "platform/qt/QtControls.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

// The form's window: Enter, Esc and the close box go to the peer.
class FormWindow final : public QDialog {
 public:
  // The dialog has no Qt parent, so the peer's window_ pointer is its sole owner.
  explicit FormWindow(QtFormPeer& peer) : QDialog(nullptr), peer_(peer) {}

  // QDialog's own reject() would hide the window at once. Going through CloseBox() leaves the
  // window up until the form agrees to close.
  void reject() override { peer_.CloseBox(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const int key = event->key();
    // Both the main Enter key and the keypad's count. With Alt held, the key falls through to
    // QWidget's handling. The event is accepted even when PressEnter() finds no button.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (event->modifiers() & Qt::AltModifier) == 0) {
      peer_.PressEnter();
      event->accept();
      return;
    }
    if (key == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      peer_.PressEscape();
      event->accept();
      return;
    }
    // Not QDialog's own handling: it would press its default button and
    // reject on Esc a second time.
    QWidget::keyPressEvent(event);  // NOLINT(bugprone-parent-virtual-call)
  }

  void closeEvent(QCloseEvent* event) override {
    // CloseBox() does nothing for a form that isn't showing, so a close event that was ignored
    // here would have no effect at all. Qt may then close the window itself.
    if (!peer_.Owner().Showing()) {
      event->accept();
      return;
    }
    event->ignore();  // the form decides; it hides the window when it closes
    peer_.CloseBox();
  }

 private:
  QtFormPeer& peer_;
};

// Focus changes and hints of the form's widgets.
class FormEventFilter final : public QObject {
 public:
  explicit FormEventFilter(QtFormPeer& peer) : peer_(peer) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sees every event of the registered widgets, so other types leave here before the
    // map lookup.
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::ToolTip) return false;
    Control* control = peer_.ControlOf(watched);
    if (control == nullptr) return false;
    Form& form = peer_.Owner();
    if (event->type() == QEvent::FocusIn) {
      // Returning false afterwards lets the widget handle the focus event too. Swallowing it would
      // keep the widget from reacting to its own focus.
      form.Dispatch([&form, control] { form.FocusArrived(*control); });
      return false;
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    // No hint also takes down a tip that is still on screen from another widget. The event is
    // consumed either way, so Qt doesn't go on to show a tool tip of its own.
    const std::optional<std::string> hint = form.HintFor(*control);
    if (hint)
      QToolTip::showText(help->globalPos(), ToQString(*hint), peer_.WidgetOf(*control));
    else
      QToolTip::hideText();
    return true;
  }

 private:
  QtFormPeer& peer_;
};

namespace {

std::unique_ptr<Control> MakeControl(Form& form, const ControlDescription& d, QWidget* parent) {
  switch (d.Kind()) {
    case ControlKind::Panel: return std::make_unique<QtPanel>(form, d, parent);
    case ControlKind::Label: return std::make_unique<QtLabel>(form, d, parent);
    case ControlKind::Memo: return std::make_unique<QtMemo>(form, d, parent);
    case ControlKind::Edit: return std::make_unique<QtEdit>(form, d, parent);
    case ControlKind::StringGrid: return std::make_unique<QtStringGrid>(form, d, parent);
    case ControlKind::ListBox: return std::make_unique<QtListBox>(form, d, parent);
    case ControlKind::SpinEdit: return std::make_unique<QtSpinEdit>(form, d, parent);
    case ControlKind::RadioGroup: return std::make_unique<QtRadioGroup>(form, d, parent);
    case ControlKind::ColorSwatch: return std::make_unique<QtColorSwatch>(form, d, parent);
    case ControlKind::Button: return std::make_unique<QtButton>(form, d, parent);
  }
  throw FormError("control " + d.name + " is of an unknown kind");
}

// Control and QtControlBase are separate bases of a Qt control, so getting from one to the other
// takes a dynamic_cast. The reference form throws std::bad_cast for a control that isn't a Qt one,
// so callers need no null check.
const QtControlBase& Base(const Control& control) {
  return dynamic_cast<const QtControlBase&>(control);
}

}  // namespace

// The window and the filter receive the peer while it is still being built, and they only store
// the reference. Labels and tab order come after BuildControls() because they may refer to
// controls described later or inside panels.
QtFormPeer::QtFormPeer(Form& form)
    : form_(form), window_(std::make_unique<FormWindow>(*this)),
      filter_(std::make_unique<FormEventFilter>(*this)) {
  const FormDescription& d = form.Description();
  window_->setObjectName(ToQString(d.name));
  window_->setWindowTitle(ToQString(d.caption));
  window_->setFont(ToQFont(d.font, QApplication::font()));
  window_->setSizeGripEnabled(d.borderStyle == BorderStyle::Sizeable);
  auto* layout = new AlignLayout(window_.get(), QSize(d.width, d.height));
  BuildMenu();
  if (menuBar_ != nullptr) layout->setMenuBar(menuBar_);
  BuildControls(d.controls, window_.get());
  LinkLabels();
  ApplyTabOrder();
  if (d.borderStyle == BorderStyle::Sizeable) {
    // Zero in one dimension sets no minimum for that dimension, so a form may limit just its width
    // or its height.
    if (d.minWidth > 0 || d.minHeight > 0) window_->setMinimumSize(d.minWidth, d.minHeight);
    window_->resize(d.width, d.height);
  } else {
    window_->setFixedSize(d.width, d.height);
  }
}

QtFormPeer::~QtFormPeer() {
  // The widgets go first and quietly: no signal of a dying widget may reach
  // a control or the form, which are being torn down.
  for (QWidget* widget : window_->findChildren<QWidget*>()) widget->blockSignals(true);
  // The filter object outlives the window here, so a focus event during teardown would otherwise
  // still be passed to the form.
  for (QObject* object : window_->findChildren<QObject*>()) object->removeEventFilter(filter_.get());
  if (loop_ != nullptr) loop_->quit();
  // Members die in reverse order of declaration, so without this reset the controls would go
  // before the window and its widgets.
  window_.reset();
}

// Builds depth first, so controls_ holds a panel ahead of its children and siblings in description
// order. The parent must already carry an AlignLayout; a parent with no layout, or another kind,
// makes this throw.
void QtFormPeer::BuildControls(const std::vector<ControlDescription>& descriptions, QWidget* parent) {
  auto* layout = dynamic_cast<AlignLayout*>(parent->layout());
  if (layout == nullptr) throw FormError("only panels hold controls (form " + form_.Name() + ")");
  for (const ControlDescription& d : descriptions) {
    std::unique_ptr<Control> control = MakeControl(form_, d, parent);
    const QtControlBase& base = Base(*control);
    layout->AddWidget(base.Widget(), d.align, d.anchors, QRect(d.left, d.top, d.width, d.height));
    for (QWidget* widget : base.EventWidgets()) {
      // A control can have several event widgets, and each maps to the same control, so focus on
      // an inner widget still finds its owner.
      byWidget_[widget] = control.get();
      widget->installEventFilter(filter_.get());
    }
    // The move below empties the unique_ptr. The object itself stays where it is, so this pointer
    // and those in byWidget_ remain valid.
    Control* built = control.get();
    controls_.push_back(std::move(control));
    if (!d.children.empty() || d.Kind() == ControlKind::Panel) {
      QWidget* container = Base(*built).Widget();
      // A panel gets its layout even with no children. The recursive call finds the layout through
      // the container.
      if (container->layout() == nullptr) new AlignLayout(container, QSize(d.width, d.height));
      BuildControls(d.children, container);
    }
  }
}

// Appends items depth first, each ahead of its own subitems, with separators included. A menu of
// Open, a separator and Exit adds three entries here, after the one BuildMenu() adds for the menu
// itself.
static void AddMenuItems(Form& form, QMenu* menu,
                         const std::vector<MenuItemDescription>& items,
                         std::vector<std::unique_ptr<MenuItem>>& out, QWidget* window) {
  for (const MenuItemDescription& d : items) {
    QAction* action = nullptr;
    if (d.separator) {
      action = menu->addSeparator();
    } else if (!d.items.empty()) {
      // The submenu is represented by its menu action, whose menu() gives the submenu back for the
      // recursion below.
      action = menu->addMenu(ToQString(d.caption))->menuAction();
    } else {
      action = menu->addAction(QString());
      // Window-wide, so that the short-cut works while the menu is closed.
      window->addAction(action);
    }
    out.push_back(std::make_unique<QtMenuItem>(form, d, action));
    if (!d.items.empty()) AddMenuItems(form, action->menu(), d.items, out, window);
  }
}

void QtFormPeer::BuildMenu() {
  const MainMenuDescription& menu = form_.Description().mainMenu;
  // menuBar_ stays null for a form without menus, and the constructor then gives the layout no
  // menu bar.
  if (menu.menus.empty()) return;
  menuBar_ = new QMenuBar(window_.get());
  menuBar_->setObjectName(ToQString(menu.name));
  for (const MenuItemDescription& d : menu.menus) {
    QMenu* qmenu = menuBar_->addMenu(ToQString(d.caption));
    qmenu->setObjectName(ToQString(d.name));
    menuItems_.push_back(std::make_unique<QtMenuItem>(form_, d, qmenu->menuAction()));
    AddMenuItems(form_, qmenu, d.items, menuItems_, window_.get());
  }
}

// Matches focus controls by name over the finished list; if a name occurs twice, the last one
// wins. A name that isn't found, or a control that can't take the focus, leaves the label without
// a buddy.
void QtFormPeer::LinkLabels() {
  for (auto& control : controls_) {
    auto* label = dynamic_cast<QtLabel*>(control.get());
    if (label == nullptr) continue;
    const auto& settings = std::get<LabelSettings>(label->Description().settings);
    if (settings.focusControl.empty()) continue;
    Control* target = nullptr;
    for (auto& other : controls_)
      if (other->Name() == settings.focusControl) target = other.get();
    if (target != nullptr && target->Focusable()) label->SetBuddy(Base(*target).FocusWidget());
  }
}

// Controls with a negative tabOrder are left out, and equal values keep the order in which they
// were built. Orders 2, 0, 1 are sorted to 0, 1, 2 and linked as the pairs 0-1 and 1-2; the pairs
// must be set in that sequence to form one chain.
void QtFormPeer::ApplyTabOrder() {
  std::vector<Control*> ordered;
  for (auto& control : controls_)
    if (control->Focusable() && control->Description().tabOrder >= 0) ordered.push_back(control.get());
  std::stable_sort(ordered.begin(), ordered.end(), [](Control* a, Control* b) {
    return a->Description().tabOrder < b->Description().tabOrder;
  });
  for (std::size_t i = 1; i < ordered.size(); ++i)
    QWidget::setTabOrder(Base(*ordered[i - 1]).FocusWidget(), Base(*ordered[i]).FocusWidget());
}

// The pointers are borrowed: the peer keeps ownership, and they are valid only as long as it
// lives.
std::vector<Control*> QtFormPeer::Controls() {
  std::vector<Control*> out;
  for (auto& control : controls_) out.push_back(control.get());
  return out;
}

std::vector<MenuItem*> QtFormPeer::MenuItems() {
  std::vector<MenuItem*> out;
  for (auto& item : menuItems_) out.push_back(item.get());
  return out;
}

QDialog* QtFormPeer::Window() const { return window_.get(); }

Control* QtFormPeer::ControlOf(const QObject* widget) const {
  const auto it = byWidget_.find(widget);
  return it == byWidget_.end() ? nullptr : it->second;
}

QWidget* QtFormPeer::WidgetOf(const Control& control) const { return Base(control).Widget(); }

void QtFormPeer::Centre() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  QRect frame = window_->frameGeometry();
  // Before the first show the size of the window frame isn't known yet, so the plain window size
  // stands in for it.
  if (!shownOnce_) frame.setSize(window_->size());
  // With an available area of 1920 by 1040 at the origin, the centre is (959, 519), so a 400 by
  // 300 window moves to (759, 369).
  window_->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void QtFormPeer::RunModal() {
  // Qt applies a change of modality only when the window is next shown, so this has to come before
  // show().
  window_->setWindowModality(Qt::ApplicationModal);
  if (form_.Description().position == FormPosition::ScreenCenter) Centre();
  window_->show();
  shownOnce_ = true;
  window_->raise();
  window_->activateWindow();
  // A handler that runs while the window is being shown may already have closed the form.
  // ModalEnded() then had no loop to quit, and a loop started now would have nothing to end it.
  if (form_.Showing()) {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop is a local object, so the pointer must be cleared before a later ModalEnded() could
    // use it.
    loop_ = nullptr;
  }
  // Needed when the loop ended without ModalEnded(), as when the application quits; otherwise the
  // window is hidden already.
  window_->hide();
}

// quit() only marks the loop as finished. RunModal() goes on once the handler that ended the modal
// state has returned.
void QtFormPeer::ModalEnded() {
  window_->hide();
  if (loop_ != nullptr) loop_->quit();
}

void QtFormPeer::SetCaption(const std::string& caption) { window_->setWindowTitle(ToQString(caption)); }

void QtFormPeer::BringToFront() {
  window_->raise();
  window_->activateWindow();
}

// The form isn't told here: it hears of the change when Qt delivers the FocusIn event and the
// filter passes it on.
void QtFormPeer::MoveFocus(Control& control) { Base(control).FocusWidget()->setFocus(Qt::OtherFocusReason); }

// The width is in pixels, measured in the window's font.
int QtFormPeer::MeasureText(std::string_view text) const {
  return QFontMetrics(window_->font()).horizontalAdvance(ToQString(text));
}

// A focused button takes precedence over the default one. With no active control the cast yields
// null, and the default button is tried. False means that neither was found.
bool QtFormPeer::PressEnter() {
  auto* focused = dynamic_cast<QtButton*>(form_.ActiveControl());
  if (focused == nullptr) focused = dynamic_cast<QtButton*>(form_.DefaultButton());
  if (focused == nullptr) return false;
  focused->UserClick();
  return true;
}

bool QtFormPeer::PressEscape() {
  auto* cancel = dynamic_cast<QtButton*>(form_.CancelButton());
  if (cancel == nullptr) return false;
  cancel->UserClick();
  return true;
}

// Both reject() and closeEvent() end up here. The check makes a request that arrives after the
// form has closed do nothing.
void QtFormPeer::CloseBox() {
  if (!form_.Showing()) return;
  form_.Dispatch([this] { form_.Close(); });
}

}  // namespace platform::qt
