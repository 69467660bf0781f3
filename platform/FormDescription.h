// A form described as data: its window, its main menu and a tree of panels and
// controls, each with kind, name, caption, hint, geometry, alignment, help
// context, font, colours, kind-specific settings and its event handlers bound
// by NAME to methods of the form class (platform/Form.h resolves the names).
//
// A form is declared once, as a FormDescription value; every back-end builds
// its controls from the same value (the headless one in memory, the Qt one as
// widgets and layouts), so nothing here refers to a toolkit. Plain aggregates,
// meant for designated initialisers:
//
//   platform::ControlDescription{
//       .name = "MemoExpr", .hint = "...", .height = 60,
//       .align = platform::Align::Top,
//       .events = {{"OnChange", "MemoExprChange"}},
//       .settings = platform::MemoSettings{.scrollBars = platform::ScrollBars::Vertical,
//                                          .wantReturns = false}}
//
// Every member has a default member initialiser, so a designated initialiser
// may leave any of them out without a warning.
// The kind of a control is the alternative held by `settings`, so a control
// cannot carry the settings of another kind. Texts are Windows-1251; a "&" in
// a caption marks the next character as the keyboard accelerator ("&&" is a
// literal ampersand; platform/Keys.h reads it). Nothing here validates:
// platform::Form checks names, handlers and the controls' settings when it
// builds a form and throws platform::FormError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Export.h"
#include "platform/Keys.h"

namespace platform {

// A 32-bit RGB value, red in the lowest byte (white is 0xFFFFFF).
using Rgb = std::uint32_t;
inline constexpr Rgb kWhite = 0xFFFFFF;
inline constexpr Rgb kBlack = 0x000000;

// A colour as a form states it: the back-end's default for the control, one
// of the system's colours, or a fixed RGB value.
struct ColorSpec {
  enum class Kind { Default, ButtonFace, Window, WindowText, Fixed };
  Kind kind = Kind::Default;
  Rgb rgb = 0;  // used with Kind::Fixed

  static constexpr ColorSpec ButtonFace() { return {Kind::ButtonFace, 0}; }
  static constexpr ColorSpec Fixed(Rgb value) { return {Kind::Fixed, value}; }
  friend bool operator==(const ColorSpec&, const ColorSpec&) = default;
};

// A font: family names in order of preference (the first one installed is
// used), size in points. Empty families mean "the parent's font".
struct FontDescription {
  std::vector<std::string> families{};
  int points = 8;
  bool bold = false;
  bool italic = false;
};

// The form font of the platform's dialogs: MS Sans Serif, 8 points, with a
// sans-serif fallback where it is not installed.
EVALON_PLATFORM_API FontDescription DialogFont();

// Where a control sits in its parent. Top/Bottom take the full width at the
// parent's top/bottom edge (in declaration order, each inside what the earlier
// ones left), Left/Right the full remaining height, Fill what is left after
// all of them; None places the control at (left, top) with its own size,
// moved and stretched by `anchors`.
enum class Align { None, Top, Bottom, Left, Right, Fill };

// Anchors of a control with Align::None: the edges of the parent whose
// distance to the control stays fixed when the parent is resized (Left|Right
// stretches the control with the window).
enum Anchor : unsigned {
  kAnchorLeft = 1,
  kAnchorTop = 2,
  kAnchorRight = 4,
  kAnchorBottom = 8,
};

// Horizontal alignment of a caption or text inside its control.
enum class TextAlign { Left, Center, Right };

// The result of a modal form: why its modal loop ended. None keeps it running.
enum class ModalResult { None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

// An event bound by name: the control's event ("OnClick") and the name of the
// form's handler ("BitBtnOKClick"). Events of each kind are listed with the
// settings below; every control has OnEnter when it can take the focus.
struct EventBinding {
  std::string event{};
  std::string handler{};
  friend bool operator==(const EventBinding&, const EventBinding&) = default;
};

enum class Bevel { None, Lowered, Raised };
enum class ScrollBars { None, Horizontal, Vertical, Both };
enum class ButtonKind { Custom, OK, Cancel };

struct ControlDescription;

// A container of other controls. Events: none.
struct PanelSettings {
  Bevel bevelOuter = Bevel::None;
  Bevel bevelInner = Bevel::None;
  int borderWidth = 0;
};

// Static text. The accelerator of its caption focuses `focusControl` (the
// name of another control). Events: none.
struct LabelSettings {
  std::string focusControl{};
  bool wordWrap = false;
  TextAlign alignment = TextAlign::Left;
};

// Multi-line text box. Lines end in CR LF. With wantReturns false, Enter does
// not break the line (it presses the default button) and Ctrl+Enter does.
// `text` in the control description is the initial text.
// Events: OnChange, OnEnter.
struct MemoSettings {
  ScrollBars scrollBars = ScrollBars::None;
  bool wantReturns = true;
  bool wantTabs = false;
  bool wordWrap = true;
  bool readOnly = false;
};

// One-line text box; `text` is the initial text. Events: OnChange, OnEnter.
struct EditSettings {
  bool readOnly = false;
  int maxLength = 0;  // what the user may type; 0: no limit (the program is not limited)
};

// Text grid. colWidths and rowHeight in pixels (missing widths: defaultColWidth).
// A grid has at least one row and one column, and fewer fixed rows (columns)
// than rows (columns), so there is always a cell the user can select; a
// description that breaks this fails with FormError, as the platform's
// designer refuses it. Events: OnDblClick, OnEnter.
struct GridSettings {
  int colCount = 5;
  int rowCount = 5;
  int fixedCols = 1;
  int fixedRows = 1;
  std::vector<int> colWidths{};
  int defaultColWidth = 64;
  int rowHeight = 24;
  bool rowSelect = false;       // whole-row selection
  bool gridLines = true;
  bool colSizing = false;       // columns resizable by the user
};

// List of texts, shown in `columns` newspaper columns (0: one column).
// Events: OnDblClick, OnEnter.
struct ListSettings {
  int columns = 0;
  int itemHeight = 13;
  bool multiSelect = false;
  std::vector<std::string> items{};
};

// Integer box with spin buttons; the control's `text` is ignored, `value`
// is the initial value. Events: OnChange, OnEnter.
struct SpinSettings {
  int minValue = 0;
  int maxValue = 100;
  int value = 0;
  int increment = 1;
};

// Group of radio buttons under the control's caption; itemIndex -1 selects
// none. Events: OnClick, OnEnter.
struct RadioSettings {
  std::vector<std::string> items{};
  int itemIndex = -1;
  int columns = 1;
};

// A coloured rectangle. Events: OnDblClick, OnClick.
struct SwatchSettings {
  Rgb color = kWhite;
};

// Push button. Clicking sets the form's modal result to modalResult (when not
// None) and then runs OnClick. The default button is pressed by Enter in any
// control that does not take Enter itself, the cancel button by Esc. Kinds OK
// and Cancel are the platform's standard buttons: their glyph, and the role
// that goes with them (OK: modal result OK unless another one is given, and
// the default button; Cancel: modal result Cancel, the cancel button); see
// the Effective* functions. Events: OnClick, OnEnter.
struct ButtonSettings {
  ButtonKind kind = ButtonKind::Custom;
  ModalResult modalResult = ModalResult::None;
  bool isDefault = false;
  bool isCancel = false;
};

EVALON_PLATFORM_API ModalResult EffectiveModalResult(const ButtonSettings& button);
EVALON_PLATFORM_API bool EffectiveDefault(const ButtonSettings& button);
EVALON_PLATFORM_API bool EffectiveCancel(const ButtonSettings& button);

using ControlSettings =
    std::variant<PanelSettings, LabelSettings, MemoSettings, EditSettings, GridSettings,
                 ListSettings, SpinSettings, RadioSettings, SwatchSettings, ButtonSettings>;

// The kinds, in the order of the ControlSettings alternatives.
enum class ControlKind { Panel, Label, Memo, Edit, StringGrid, ListBox, SpinEdit, RadioGroup, ColorSwatch, Button };

EVALON_PLATFORM_API const char* ControlKindName(ControlKind kind);

struct ControlDescription {
  std::string name{};
  std::string caption{};              // label, button, radio group, panel
  std::string text{};                 // initial text of a memo or edit
  std::string hint{};
  bool showHint = true;             // hints are on per control
  int left = 0;
  int top = 0;
  int width = 0;                    // 0: the back-end's natural size
  int height = 0;
  Align align = Align::None;
  unsigned anchors = kAnchorLeft | kAnchorTop;
  bool enabled = true;
  bool visible = true;
  int tabOrder = -1;                // -1: declaration order
  std::uint32_t helpContext = 0;    // 0: the form's
  FontDescription font{};             // empty families: the parent's font
  ColorSpec color{};                  // background
  std::vector<EventBinding> events{};
  ControlSettings settings{};
  std::vector<ControlDescription> children{};  // for panels (and group boxes)

  ControlKind Kind() const { return static_cast<ControlKind>(settings.index()); }
};

// A menu item; one with `separator` set is a separator line and nothing else.
// A top-level item of the main menu holds its items in `items`.
// Events: OnClick.
struct MenuItemDescription {
  std::string name{};
  std::string caption{};
  ShortCut shortCut{};
  bool separator = false;
  bool enabled = true;
  std::uint32_t helpContext = 0;
  std::vector<EventBinding> events{};
  std::vector<MenuItemDescription> items{};
};

inline MenuItemDescription MenuSeparator() { return MenuItemDescription{.separator = true}; }

struct MainMenuDescription {
  std::string name{};
  bool autoHotkeys = false;  // false: accelerators only where the captions set them
  std::vector<MenuItemDescription> menus{};
};

enum class FormPosition { Designed, ScreenCenter, OwnerCenter };
enum class BorderStyle { Sizeable, Dialog, Single };

// The form itself. Events: OnCreate (run by platform::CreateForm once the
// form is built), OnShow (when ShowModal opens it), OnClose (with the close
// action, when its modal loop ends). Application events: OnShowHint, run for
// every hint the application shows while the form exists.
struct FormDescription {
  std::string name{};
  std::string caption{};
  int width = 590;
  int height = 409;
  int minWidth = 0;                 // 0: no minimum
  int minHeight = 0;
  FormPosition position = FormPosition::ScreenCenter;
  BorderStyle borderStyle = BorderStyle::Sizeable;
  FontDescription font = DialogFont();
  ColorSpec color = ColorSpec::ButtonFace();
  std::uint32_t helpContext = 0;
  std::string helpFile{};             // may be set later: Form::SetHelpFile
  bool showHint = true;
  std::vector<EventBinding> events{};
  std::vector<EventBinding> applicationEvents{};
  MainMenuDescription mainMenu{};
  std::vector<ControlDescription> controls{};
};

}  // namespace platform
