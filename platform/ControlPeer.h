// The contract between a control and the back-end's view of it.
//
// The controls of platform/Controls.h are the one owner of every control's
// state and rules: text, caret and selection, the modified flag, grid cells
// and the current cell, list items and the item index, the radio index, spin
// values, enabled/visible/hint, captions, colours and short-cuts. They raise
// every event, once, whether the change came from the program or the user. A
// back-end adds no state and no rule of its own: for each control it makes a
// view (a ControlPeer) that shows the control's state in a widget and turns
// the toolkit's input into the control's user operations. A control without
// a view (the headless back-end makes none) works the same.
//
// What the control pushes. After every change of what a view shows, the
// control calls Show(change) with the aspect that changed; the view reads the
// new state from the control (it keeps a reference to it) and puts it into
// its widget. A view must tolerate a push of what it shows already (it
// compares and skips), since the control also pushes after the user's own
// edits, to correct what the widget did where a rule disagrees (a line break
// a one-line box drops, a refused selection). While it renders, the view
// reports nothing: the widget's notifications of the view's own changes are
// not the user's.
//
// What the view reports. The user's input becomes the control's User*
// operations (listed with each kind in platform/Controls.h); each one runs as
// one action of the form's modal loop (platform::Form::Dispatch), so a
// handler's exception is shown as the platform shows it. Toolkits that edit
// text in the widget report the result (TextControl::UserEdited) and every
// move of the caret (TextControl::UserSelect); toolkits without a
// notification for caret moves check after each key and mouse message. The
// rest the view reports to the form: the focus arriving at a control
// (Form::FocusArrived), the size the layout gave it (Control::ViewResized),
// a key pressed in the form before the control handles it
// (Form::UserKeyDown: short-cuts, Enter, Esc), an accelerator
// (Form::UserAccelerator) and the close box (Form::Close inside Dispatch).
//
// Which aspects a view of each kind receives:
//
//   aspect     kind                        state to show
//   Enabled    every control, menu items   Enabled()
//   Visible    every control               Visible()
//   Hint       every control               Hint() (the hint text is shown
//                                          through Form::HintFor, which runs
//                                          the application's hint hook)
//   Caption    label, button, menu item    Caption() (a menu item with its
//                                          short-cut's text, ShortCutText)
//   Text       memo, edit, spin edit       Text(), lines split at CR LF; a
//                                          Selection push follows
//   Selection  memo, edit, spin edit       SelStart(), SelLength(), counting
//                                          CR LF as two characters
//   Items      list box                    Items(), the whole list; an
//                                          ItemIndex push follows
//   ItemAdded  list box                    Item(Count() - 1), appended
//   ItemIndex  list box, radio group       ItemIndex(), -1 for none
//   Shape      string grid                 RowCount(), ColCount(),
//                                          FixedRows(), FixedCols(), every
//                                          Cell() and the current cell
//   Cell       string grid                 Cell(change.col, change.row)
//   Current    string grid                 Row(), Col()
//   Color      colour swatch               Color()
//   ShortCut   menu item                   ShortCut() (with the caption)
//
// Lifetime: the back-end's form peer (platform/FormBackend.h) makes the views
// when it builds the form's window, attaches each one to its control
// (Component::AttachPeer), and detaches and destroys them before the
// controls go. A view is owned by the form peer, never by its control.
// Texts are Windows-1251.
#pragma once

#include <cstdint>

#include "platform/Export.h"

namespace platform {

// What changed; see the table above.
enum class Aspect : std::uint8_t {
  Enabled,
  Visible,
  Hint,
  Caption,
  Text,
  Selection,
  Items,
  ItemAdded,
  ItemIndex,
  Shape,
  Cell,
  Current,
  Color,
  ShortCut,
};

struct Change {
  Aspect aspect;
  int col = -1;  // Aspect::Cell: the cell that changed
  int row = -1;
};

class EVALON_PLATFORM_API ControlPeer {
 public:
  ControlPeer() = default;
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;
  virtual ~ControlPeer();

  // Shows the control's new state of change.aspect in the widget. Must not
  // call the control's User* operations nor raise events; must not throw.
  virtual void Show(const Change& change) = 0;
};

}  // namespace platform
