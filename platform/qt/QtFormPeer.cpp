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
#include <QResizeEvent>
#include <QScreen>
#include <QToolTip>

#include "platform/Form.h"
#include "platform/qt/AlignLayout.h"
#include "platform/qt/QtControlPeers.h"
#include "platform/qt/QtText.h"

namespace platform::qt {

// The form's window: Enter, Esc and the close box go to the peer.
class FormWindow final : public QDialog {
 public:
  explicit FormWindow(QtFormPeer& peer) : QDialog(nullptr), peer_(peer) {}

  // QDialog's own reject would hide the window at once; sending it to CloseBox leaves the decision
  // to the form.
  void reject() override { peer_.CloseBox(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (peer_.PressKey(event->key(), event->modifiers())) {
      event->accept();
      return;
    }
    // Not QDialog's own handling: it would press its default button and
    // reject on Esc, which are the form's to decide.
    QWidget::keyPressEvent(event);  // NOLINT(bugprone-parent-virtual-call)
  }

  void closeEvent(QCloseEvent* event) override {
    // With no modal run in progress there is nothing for the form to decide, and CloseBox would do
    // nothing, so the close simply goes through.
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

// What the user does in the controls' widgets that is the form's business:
// keys first, accelerators, the focus, sizes and hints.
class FormEventFilter final : public QObject {
 public:
  explicit FormEventFilter(QtFormPeer& peer) : peer_(peer) {}

  // Returning true consumes the event and false lets the widget handle it as usual. Several
  // watched widgets can map to the same control, so a case that is about the control's own widget
  // has to compare watched.
  bool eventFilter(QObject* watched, QEvent* event) override {
    Control* control = peer_.ControlOf(watched);
    if (control == nullptr) return false;
    Form& form = peer_.Owner();
    switch (event->type()) {
      case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A key the form takes never reaches the widget, so a menu short-cut pressed in a memo
        // does not also edit its text.
        return peer_.PressKey(key->key(), key->modifiers());
      }
      case QEvent::Shortcut:
        // Qt found an accelerator in a caption; which control it reaches is
        // the form's rule.
        if (const char accelerator = AcceleratorOfControl(*control)) {
          // Consuming the event keeps Qt from acting on the accelerator as well, such as a label
          // focusing its buddy or a button clicking itself.
          form.UserAccelerator(accelerator);
          return true;
        }
        return false;
      case QEvent::FocusIn:
        // FocusArrived runs inside Dispatch because it can lead to the form's handlers. The event
        // is still passed on, so the widget does its own focus handling.
        form.Dispatch([&form, control] { form.FocusArrived(*control); });
        return false;
      case QEvent::Resize:
        // Viewports and radio buttons are watched too; without this test their sizes would be
        // reported as the control's.
        if (watched == peer_.WidgetOf(*control)) {
          const QSize size = static_cast<QResizeEvent*>(event)->size();
          control->ViewResized(size.width(), size.height());
        }
        return false;
      case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const std::optional<std::string> hint = form.HintFor(*control);
        if (hint)
          QToolTip::showText(help->globalPos(), ToQString(*hint), peer_.WidgetOf(*control));
        else
          QToolTip::hideText();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // Returns '\0' for a control that is neither a label nor a button, which the Shortcut case reads
  // as no accelerator and leaves to Qt.
  static char AcceleratorOfControl(const Control& control) {
    if (const auto* label = dynamic_cast<const Label*>(&control)) return AcceleratorOf(label->Caption());
    if (const auto* button = dynamic_cast<const Button*>(&control)) return AcceleratorOf(button->Caption());
    return '\0';
  }

  QtFormPeer& peer_;
};

namespace {

// The static casts rely on Kind() matching the control's real class. A new ControlKind needs a
// case here, or building a form that uses it ends in the FormError below.
std::unique_ptr<QtControlPeer> MakeView(Control& control, QWidget* parent) {
  switch (control.Kind()) {
    case ControlKind::Panel: return std::make_unique<QtPanelPeer>(static_cast<Panel&>(control), parent);
    case ControlKind::Label: return std::make_unique<QtLabelPeer>(static_cast<Label&>(control), parent);
    case ControlKind::Memo: return std::make_unique<QtMemoPeer>(static_cast<Memo&>(control), parent);
    case ControlKind::Edit: return std::make_unique<QtEditPeer>(static_cast<Edit&>(control), parent);
    case ControlKind::StringGrid:
      return std::make_unique<QtStringGridPeer>(static_cast<StringGrid&>(control), parent);
    case ControlKind::ListBox: return std::make_unique<QtListBoxPeer>(static_cast<ListBox&>(control), parent);
    case ControlKind::SpinEdit:
      return std::make_unique<QtSpinEditPeer>(static_cast<SpinEdit&>(control), parent);
    case ControlKind::RadioGroup:
      return std::make_unique<QtRadioGroupPeer>(static_cast<RadioGroup&>(control), parent);
    case ControlKind::ColorSwatch:
      return std::make_unique<QtColorSwatchPeer>(static_cast<ColorSwatch&>(control), parent);
    case ControlKind::Button: return std::make_unique<QtButtonPeer>(static_cast<Button&>(control), parent);
  }
  throw FormError("control " + control.Name() + " is of an unknown kind");
}

}  // namespace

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
  // The two steps after this look views up with PeerOf, which throws for a control that has none
  // yet, so all controls must be built first. The menu bar is already in the layout by now.
  BuildControls();
  LinkLabels();
  ApplyTabOrder();
  if (d.borderStyle == BorderStyle::Sizeable) {
    // If only one minimum is given, the other is passed as 0, which Qt takes as no minimum in that
    // direction.
    if (d.minWidth > 0 || d.minHeight > 0) window_->setMinimumSize(d.minWidth, d.minHeight);
    window_->resize(d.width, d.height);
  } else {
    window_->setFixedSize(d.width, d.height);
  }
}

QtFormPeer::~QtFormPeer() {
  // The widgets go first and quietly: no signal of a dying widget may reach
  // a view or the form, which are being torn down.
  for (QWidget* widget : window_->findChildren<QWidget*>()) widget->blockSignals(true);
  // Without its filter, an event sent to a widget during destruction can no longer reach the form
  // through FormEventFilter.
  for (QObject* object : window_->findChildren<QObject*>()) object->removeEventFilter(filter_.get());
  if (loop_ != nullptr) loop_->quit();
  // The controls and menu items outlive this peer, so they must drop their pointers to views that
  // are about to be destroyed.
  for (Control* control : form_.Controls()) control->AttachPeer(nullptr);
  for (MenuItem* item : form_.MenuItems()) item->AttachPeer(nullptr);
  // Members are destroyed in reverse order of declaration, so without this reset the views, the
  // maps and the filter would go before the widgets that refer to them.
  window_.reset();
}

void QtFormPeer::BuildControls() {
  // Parents come before their children, so a panel's widget and layout
  // are there when its controls are built.
  for (Control* control : form_.Controls()) {
    QWidget* parent = control->Parent() != nullptr ? PeerOf(*control->Parent()).Widget() : window_.get();
    // The cast gives null both for a parent without a layout and for one with another kind of
    // layout; either way the parent cannot place children.
    auto* layout = dynamic_cast<AlignLayout*>(parent->layout());
    if (layout == nullptr) throw FormError("only panels hold controls (form " + form_.Name() + ")");
    std::unique_ptr<QtControlPeer> view = MakeView(*control, parent);
    const ControlDescription& d = control->Description();
    layout->AddWidget(view->Widget(), d.align, d.anchors, QRect(d.left, d.top, d.width, d.height));
    for (QWidget* widget : view->EventWidgets()) {
      byWidget_[widget] = control;
      widget->installEventFilter(filter_.get());
    }
    // The layout must exist before the loop reaches this control's children, which look for it on
    // their parent widget. The widget owns the layout.
    if (!d.children.empty() || d.Kind() == ControlKind::Panel)
      if (view->Widget()->layout() == nullptr) new AlignLayout(view->Widget(), QSize(d.width, d.height));
    control->AttachPeer(view.get());
    // The maps hold plain pointers while views_ owns the view. They stay valid when views_ grows,
    // because only the unique_ptr moves, not the view.
    byControl_[control] = view.get();
    views_.push_back(std::move(view));
  }
}

// Builds the items of one menu; next walks form.MenuItems(), which lists
// the items depth first as the description does.
static void AddMenuItems(QMenu* menu, const std::vector<MenuItemDescription>& items,
                         const std::vector<MenuItem*>& models, std::size_t& next,
                         std::vector<std::unique_ptr<QtMenuItemPeer>>& out) {
  for (const MenuItemDescription& d : items) {
    // Every description takes exactly one model, separators included, and next is shared with the
    // recursive calls. After a top menu at index 0, the items Open, Recent (holding A and B) and
    // Exit take 1, 2, 3, 4 and 5. Skipping a model would shift all later items onto the wrong
    // actions.
    MenuItem& model = *models[next++];
    QAction* action = nullptr;
    if (d.separator) {
      action = menu->addSeparator();
    } else if (!d.items.empty()) {
      action = menu->addMenu(ToQString(d.caption))->menuAction();
    } else {
      action = menu->addAction(QString());
    }
    out.push_back(std::make_unique<QtMenuItemPeer>(model, action));
    model.AttachPeer(out.back().get());
    if (!d.items.empty()) AddMenuItems(action->menu(), d.items, models, next, out);
  }
}

void QtFormPeer::BuildMenu() {
  const MainMenuDescription& menu = form_.Description().mainMenu;
  // menuBar_ stays null for a form without menus, and the constructor then sets no menu bar on the
  // layout.
  if (menu.menus.empty()) return;
  menuBar_ = new QMenuBar(window_.get());
  menuBar_->setObjectName(ToQString(menu.name));
  const std::vector<MenuItem*>& models = form_.MenuItems();
  // The index runs on across all top-level menus, since MenuItems() is one flat list for the whole
  // form.
  std::size_t next = 0;
  for (const MenuItemDescription& d : menu.menus) {
    MenuItem& model = *models[next++];
    QMenu* qmenu = menuBar_->addMenu(ToQString(d.caption));
    qmenu->setObjectName(ToQString(d.name));
    menuViews_.push_back(std::make_unique<QtMenuItemPeer>(model, qmenu->menuAction()));
    model.AttachPeer(menuViews_.back().get());
    AddMenuItems(qmenu, d.items, models, next, menuViews_);
  }
}

// Runs as a separate pass because a label may come before its focus control in the list, when that
// control's view did not exist yet.
void QtFormPeer::LinkLabels() {
  for (Control* control : form_.Controls()) {
    auto* label = dynamic_cast<Label*>(control);
    if (label == nullptr) continue;
    Control* target = label->FocusControl();
    if (target != nullptr && target->Focusable())
      static_cast<QtLabelPeer&>(PeerOf(*label)).SetBuddy(PeerOf(*target).FocusWidget());
  }
}

void QtFormPeer::ApplyTabOrder() {
  const std::vector<Control*> order = form_.TabOrder();
  // Links neighbours pairwise: for A, B, C it calls setTabOrder(A, B), then (B, C). Starting at 1
  // also makes an empty or one-control order do nothing.
  for (std::size_t i = 1; i < order.size(); ++i)
    QWidget::setTabOrder(PeerOf(*order[i - 1]).FocusWidget(), PeerOf(*order[i]).FocusWidget());
}

// Throws std::out_of_range for a control without a view, unlike ControlOf, which answers null for
// an unknown widget.
QtControlPeer& QtFormPeer::PeerOf(const Control& control) const { return *byControl_.at(&control); }

QDialog* QtFormPeer::Window() const { return window_.get(); }

Control* QtFormPeer::ControlOf(const QObject* widget) const {
  const auto it = byWidget_.find(widget);
  return it == byWidget_.end() ? nullptr : it->second;
}

QWidget* QtFormPeer::WidgetOf(const Control& control) const { return PeerOf(control).Widget(); }

void QtFormPeer::Centre() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  QRect frame = window_->frameGeometry();
  // Before the first show the window has no frame to measure, so its plain size is used. For an
  // area of 1920 by 1040 at the origin, whose centre is (959, 519), a 400 by 300 window moves to
  // (759, 369).
  if (!shownOnce_) frame.setSize(window_->size());
  window_->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void QtFormPeer::RunModal() {
  window_->setWindowModality(Qt::ApplicationModal);
  if (form_.Description().position == FormPosition::ScreenCenter) Centre();
  window_->show();
  shownOnce_ = true;
  window_->raise();
  window_->activateWindow();
  // The form can end its modal state while the window is being shown, before loop_ is set.
  // ModalEnded would then have had no loop to quit, and entering one now would leave it running.
  if (form_.Showing()) {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop is a local variable, so the pointer must be cleared before ModalEnded or the
    // destructor could use it again.
    loop_ = nullptr;
  }
  window_->hide();
}

void QtFormPeer::ModalEnded() {
  window_->hide();
  // quit() only asks the loop to stop; exec() in RunModal returns once the current event handler
  // has finished.
  if (loop_ != nullptr) loop_->quit();
}

void QtFormPeer::SetCaption(const std::string& caption) { window_->setWindowTitle(ToQString(caption)); }

void QtFormPeer::BringToFront() {
  window_->raise();
  window_->activateWindow();
}

// When the window is active, Qt answers with a FocusIn event, which the event filter reports to
// the form as FocusArrived.
void QtFormPeer::MoveFocus(Control& control) { PeerOf(control).FocusWidget()->setFocus(Qt::OtherFocusReason); }

int QtFormPeer::MeasureText(std::string_view text) const {
  return QFontMetrics(window_->font()).horizontalAdvance(ToQString(text));
}

// Returns true when the form consumed the key. A key that converts to an empty ShortCut is not
// offered to the form and stays with the widget.
bool QtFormPeer::PressKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  const ShortCut pressed = FromQtKey(qtKey, modifiers);
  return pressed && form_.UserKeyDown(pressed.key, pressed.modifiers);
}

void QtFormPeer::CloseBox() {
  // Both the dialog's reject and its close event end up here, so a request that arrives after the
  // form has closed is dropped.
  if (!form_.Showing()) return;
  form_.Dispatch([this] { form_.Close(); });
}

}  // namespace platform::qt
