// The Qt views: what every view does, and the panel, label, swatch, button
// and menu item.
#include "platform/qt/QtControlPeers.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "platform/qt/QtText.h"

namespace platform::qt {

// A click is a press and a release on the swatch; the release that ends a
// double-click is none, so a double-click is one click and one double-click,
// as the platform delivers them.
class SwatchWidget final : public QWidget {
 public:
  using QWidget::QWidget;
  // Both callbacks may be empty and are tested before each call; the peer sets them once the
  // widget exists.
  std::function<void()> onClick;
  std::function<void()> onDoubleClick;
  QColor color{Qt::white};

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), color);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size. For
    // a 20 by 20 widget the rectangle becomes 19 by 19, whose outline covers pixels 0 to 19.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  void mousePressEvent(QMouseEvent* event) override {
    QWidget::mousePressEvent(event);
    pressed_ = true;
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    QWidget::mouseReleaseEvent(event);
    // A release outside the swatch is no click, so the user can take a press back by dragging
    // away.
    const bool click = pressed_ && rect().contains(event->position().toPoint());
    // Cleared before the callback runs, so that the press is already over if the handler opens a
    // window or handles further events.
    pressed_ = false;
    if (click && onClick) onClick();
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    QWidget::mouseDoubleClickEvent(event);
    // Must follow the base call, whose default passes the event to mousePressEvent and so sets the
    // flag again. For press, release, double-click, release the flag goes true, false, false,
    // false: the first release clicks and the second does not.
    pressed_ = false;
    if (onDoubleClick) onDoubleClick();
  }

 private:
  bool pressed_ = false;
};

namespace {

// The named kinds are looked up in the palette given, so they follow the user's colour scheme;
// only Fixed carries its own value. Default yields an invalid colour, which ApplyLook avoids by
// testing for it first.
QColor ColorOf(const ColorSpec& desc, const QPalette& palette) {
  switch (desc.kind) {
    case ColorSpec::Kind::ButtonFace: return palette.color(QPalette::Button);
    case ColorSpec::Kind::Window: return palette.color(QPalette::Base);
    case ColorSpec::Kind::WindowText: return palette.color(QPalette::WindowText);
    case ColorSpec::Kind::Fixed: return ToQColor(desc.rgb);
    case ColorSpec::Kind::Default: break;
  }
  return {};
}

// What the description fixes for good: name, font, colour, designed size.
void ApplyLook(QWidget* widget, const ControlDescription& d) {
  widget->setObjectName(ToQString(d.name));
  // Without font families the widget keeps the font it has; otherwise that font is the base passed
  // to ToQFont.
  if (!d.font.families.empty()) widget->setFont(ToQFont(d.font, widget->font()));
  if (d.color.kind != ColorSpec::Kind::Default) {
    QPalette palette = widget->palette();
    // Looked up before the roles below are overwritten. Both roles get the colour because some
    // widgets paint their background from Base and others from Window.
    const QColor color = ColorOf(d.color, palette);
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
  }
  // A description lacking either extent leaves the size alone: 120 by 0 does not resize the widget
  // to a height of zero.
  if (d.width > 0 && d.height > 0) widget->resize(d.width, d.height);
}

// Gives the horizontal part only; the caller adds the vertical one.
Qt::Alignment AlignmentOf(TextAlign align) {
  switch (align) {
    case TextAlign::Center: return Qt::AlignHCenter;
    case TextAlign::Right: return Qt::AlignRight;
    case TextAlign::Left: break;
  }
  return Qt::AlignLeft;
}

QFrame* MakePanel(QWidget* parent, const PanelSettings& settings) {
  auto* frame = new QFrame(parent);
  // One frame stands for both bevels, and Lowered wins over Raised: an outer Raised with an inner
  // Lowered is drawn sunken. With neither, the frame keeps QFrame's default of no border.
  if (settings.bevelOuter == Bevel::Lowered || settings.bevelInner == Bevel::Lowered)
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  else if (settings.bevelOuter == Bevel::Raised || settings.bevelInner == Bevel::Raised)
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  if (settings.borderWidth > 0) {
    // The border becomes contents margins, which keep a layout inside the panel that far from its
    // edges.
    const int b = settings.borderWidth;
    frame->setContentsMargins(b, b, b, b);
  }
  return frame;
}

}  // namespace

// --- every view ---------------------------------------------------------------------

QtControlPeer::QtControlPeer(Control& control, QWidget* widget) : control_(control), widget_(widget) {
  // The constructor brings the widget to the control's present state; later changes arrive one
  // aspect at a time through Show.
  ApplyLook(widget_, control.Description());
  widget_->setEnabled(control.Enabled());
  // A child shows with its window unless it is hidden.
  if (!control.Visible()) widget_->hide();
  widget_->setToolTip(ToQString(control.Hint()));
}

QtControlPeer::~QtControlPeer() = default;

// The change only tells which aspect to refresh; the value is read from the control, which must
// therefore hold the new one already. Aspects not common to every view go on to the derived
// class's ShowOwn.
void QtControlPeer::Show(const Change& change) {
  const Rendered rendered(*this);
  switch (change.aspect) {
    case Aspect::Enabled: widget_->setEnabled(control_.Enabled()); break;
    case Aspect::Visible: widget_->setVisible(control_.Visible()); break;
    case Aspect::Hint: widget_->setToolTip(ToQString(control_.Hint())); break;
    default: ShowOwn(change); break;
  }
}

// --- panel and label -------------------------------------------------------------

QtPanelPeer::QtPanelPeer(Panel& panel, QWidget* parent)
    : QtControlPeer(panel, MakePanel(parent, std::get<PanelSettings>(panel.Description().settings))) {}

QtLabelPeer::QtLabelPeer(Label& label, QWidget* parent)
    : QtControlPeer(label, new QLabel(parent)), label_(label), widget_(static_cast<QLabel*>(Widget())) {
  const auto& settings = std::get<LabelSettings>(label.Description().settings);
  // Plain text keeps a caption such as "<b>" from being taken for markup.
  widget_->setTextFormat(Qt::PlainText);
  widget_->setWordWrap(settings.wordWrap);
  widget_->setAlignment(AlignmentOf(settings.alignment) | Qt::AlignTop);
  ShowCaption();
}

void QtLabelPeer::ShowOwn(const Change& change) {
  if (change.aspect == Aspect::Caption) ShowCaption();
}

void QtLabelPeer::ShowCaption() {
  // Without a control to focus, an accelerator would only show as "&".
  widget_->setText(hasBuddy_ ? ToQString(label_.Caption()) : WithoutAccelerator(label_.Caption()));
}

void QtLabelPeer::SetBuddy(QWidget* buddy) {
  // Set before ShowCaption, which chooses by it whether the accelerator mark stays in the text. A
  // null buddy removes the link and the mark together.
  hasBuddy_ = buddy != nullptr;
  widget_->setBuddy(buddy);
  ShowCaption();
}

// --- swatch and button --------------------------------------------------------------

QtColorSwatchPeer::QtColorSwatchPeer(ColorSwatch& swatch, QWidget* parent)
    : QtControlPeer(swatch, new SwatchWidget(parent)),
      swatch_(swatch),
      widget_(static_cast<SwatchWidget*>(Widget())) {
  widget_->color = ToQColor(swatch_.Color());
  widget_->onClick = [this] { swatch_.UserClick(); };
  widget_->onDoubleClick = [this] { swatch_.UserDoubleClick(); };
}

void QtColorSwatchPeer::ShowOwn(const Change& change) {
  if (change.aspect != Aspect::Color) return;
  widget_->color = ToQColor(swatch_.Color());
  // The colour is a plain field that Qt knows nothing of, so a repaint has to be asked for.
  widget_->update();
}

QtButtonPeer::QtButtonPeer(Button& button, QWidget* parent)
    : QtControlPeer(button, new QPushButton(parent)),
      button_(button),
      widget_(static_cast<QPushButton*>(Widget())) {
  const auto& settings = std::get<ButtonSettings>(button.Description().settings);
  widget_->setText(ToQString(button_.Caption()));
  // Enter and Esc are the form's (Form::UserKeyDown); the default button is
  // only drawn as such.
  widget_->setAutoDefault(false);
  // Read once here: ShowOwn follows the caption alone, so a later change of the default button
  // would not reach the widget.
  widget_->setDefault(button_.IsDefault());
  if (settings.kind == ButtonKind::OK)
    widget_->setIcon(widget_->style()->standardIcon(QStyle::SP_DialogOkButton));
  else if (settings.kind == ButtonKind::Cancel)
    widget_->setIcon(widget_->style()->standardIcon(QStyle::SP_DialogCancelButton));
  // The widget as context ends the connection when the widget is destroyed, not when the peer is,
  // so the peer must live as long as clicks can arrive.
  QObject::connect(widget_, &QPushButton::clicked, widget_, [this] { button_.UserClick(); });
}

void QtButtonPeer::ShowOwn(const Change& change) {
  if (change.aspect == Aspect::Caption) widget_->setText(ToQString(button_.Caption()));
}

// --- menu items ------------------------------------------------------------------------

QtMenuItemPeer::QtMenuItemPeer(MenuItem& item, QAction* action) : item_(item), action_(action) {
  action_->setObjectName(ToQString(item.Name()));
  // A separator gets neither text nor a click handler, and Show leaves it alone for the same
  // reason.
  if (item.IsSeparator()) {
    action_->setSeparator(true);
    return;
  }
  ShowText();
  action_->setEnabled(item.Enabled());
  QObject::connect(action_, &QAction::triggered, action_, [this] { item_.UserClick(); });
}

void QtMenuItemPeer::Show(const Change& change) {
  if (item_.IsSeparator()) return;
  switch (change.aspect) {
    case Aspect::Enabled: action_->setEnabled(item_.Enabled()); break;
    // Caption and short-cut share one string in the action, so a change of either rebuilds the
    // whole.
    case Aspect::Caption:
    case Aspect::ShortCut: ShowText(); break;
    default: break;
  }
}

// The short-cut is only drawn: no key is registered with the action here, so pressing it does not
// trigger the item through Qt. A zero short-cut adds no tab.
void QtMenuItemPeer::ShowText() {
  QString text = ToQString(item_.Caption());
  // A menu draws the text after a tab as the item's short-cut.
  if (item_.ShortCut()) text += QChar('\t') + ToQString(ShortCutText(item_.ShortCut()));
  action_->setText(text);
}

}  // namespace platform::qt
