// The form: building from a description, binding handlers by name, the modal
// state, hints, and the common dialogs.
#include "platform/Form.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <typeinfo>

#include "platform/Backend.h"
#include "platform/Paths.h"
#include "support/Text1251.h"

namespace platform {

using support::operator""_w;

namespace {

// The forms alive now that hook the application's hint event, in the order
// they were made: every hint of the application passes through all of them.
std::vector<Form*>& HintHookForms() {
  // A static inside the function is made at the first call, so the list exists even for a form
  // built during static initialisation.
  static std::vector<Form*> forms;
  return forms;
}

// The enumerators stand in the order of the alternatives of FormHandlers::Handler, because KindOf
// casts the variant's index: a CloseHandler has index 1, which is Close. Reorder both together or
// the kind checks go wrong.
enum class EventKind { Notify, Close, Hint };

const char* KindName(EventKind kind) {
  switch (kind) {
    case EventKind::Notify: return "notify";
    case EventKind::Close: return "close";
    case EventKind::Hint: return "hint";
  }
  return "?";
}

EventKind KindOf(const FormHandlers::Handler& handler) {
  return static_cast<EventKind>(handler.index());
}

// One set goes through the whole recursion, so a name must be unique in the form and not just
// among its siblings.
void CollectNames(const std::vector<ControlDescription>& controls, const std::string& form,
                  std::set<std::string, std::less<>>& names) {
  for (const auto& control : controls) {
    if (control.name.empty()) throw FormError("form " + form + " has a control without a name");
    if (!names.insert(control.name).second)
      throw FormError("form " + form + " names two controls " + control.name);
    CollectNames(control.children, form, names);
  }
}

// Continues with the set that CollectNames filled, so a menu item cannot take a control's name
// either.
void CollectMenuNames(const std::vector<MenuItemDescription>& items, const std::string& form,
                      std::set<std::string, std::less<>>& names) {
  for (const auto& item : items) {
    // Separators need no name; a named one must still be unique.
    if (item.name.empty() && !item.separator)
      throw FormError("form " + form + " has a menu item without a name");
    if (!item.name.empty() && !names.insert(item.name).second)
      throw FormError("form " + form + " names two components " + item.name);
    CollectMenuNames(item.items, form, names);
  }
}

}  // namespace

FormPeer::~FormPeer() = default;

FormBackend::~FormBackend() = default;

FormHandlers& FormHandlers::Add(std::string name, NotifyHandler handler) {
  return Insert(std::move(name), std::move(handler));
}

FormHandlers& FormHandlers::Add(std::string name, CloseHandler handler) {
  return Insert(std::move(name), std::move(handler));
}

FormHandlers& FormHandlers::Add(std::string name, HintHandler handler) {
  return Insert(std::move(name), std::move(handler));
}

FormHandlers& FormHandlers::Insert(std::string name, Handler handler) {
  // Asks whichever std::function the variant holds whether it has a target; an empty one would
  // otherwise throw only when its event fired.
  const bool empty = std::visit([](const auto& h) { return !h; }, handler);
  if (name.empty() || empty) throw FormError("an empty handler name or handler: " + name);
  // emplace leaves an existing entry as it was and reports it. The name is copied, not moved,
  // because the message still needs it.
  if (!handlers_.emplace(name, std::move(handler)).second)
    throw FormError("handler " + name + " is registered twice");
  return *this;
}

// The map's std::less<> compares a string_view directly, without building a string. The pointer
// stays good while the entry is in the map.
const FormHandlers::Handler* FormHandlers::Find(std::string_view name) const {
  const auto it = handlers_.find(name);
  return it == handlers_.end() ? nullptr : &it->second;
}

// The order of the steps matters: names are checked before anything is built, and the components
// exist before their events are bound. When a step throws, the members built so far are destroyed
// but ~Form does not run.
Form::Form(FormDescription description, FormHandlers handlers)
    : description_(std::move(description)),
      handlers_(std::move(handlers)),
      caption_(description_.caption),
      helpFile_(description_.helpFile) {
  CheckDescription();
  BuildControls(description_.controls, nullptr);
  BuildMenu(description_.mainMenu.menus);
  IndexComponents();
  for (Control* control : controls_) BindEvents(*control, control->Description().events);
  for (MenuItem* item : menuItems_) BindEvents(*item, item->Description().events);
  // The form's own events are checked now and run later by name.
  for (const auto& binding : description_.events) {
    const auto& handler = HandlerFor("form " + description_.name, binding);
    // An unknown event counts as Notify here, which does no harm because the next check refuses
    // it.
    const EventKind want = binding.event == "OnClose" ? EventKind::Close : EventKind::Notify;
    if (binding.event != "OnCreate" && binding.event != "OnShow" && binding.event != "OnClose")
      throw FormError("form " + description_.name + " has no event " + binding.event);
    if (KindOf(handler) != want)
      throw FormError("handler " + binding.handler + " for " + binding.event + " is a " +
                      KindName(KindOf(handler)) + " handler");
  }
  for (const auto& binding : description_.applicationEvents) {
    const auto& handler = HandlerFor("the application events of " + description_.name, binding);
    if (binding.event != "OnShowHint")
      throw FormError("the application has no event " + binding.event);
    if (KindOf(handler) != EventKind::Hint)
      throw FormError("handler " + binding.handler + " for OnShowHint is a " +
                      KindName(KindOf(handler)) + " handler");
    // Each binding overwrites the hook, so the last one counts.
    hintHook_ = std::get<HintHandler>(handler);
  }
  // Last: the window and the views of the controls, once the form is whole.
  peer_ = CurrentBackend().Forms().CreatePeer(*this);
  // Entered only after the steps that may refuse the form: ~Form takes the entry out, and it does
  // not run when the constructor throws, so an earlier entry would be left dangling.
  if (hintHook_) HintHookForms().push_back(this);
}

Form::~Form() {
  auto& hooks = HintHookForms();
  // For a form without a hook remove finds nothing and the list stays as it is.
  hooks.erase(std::remove(hooks.begin(), hooks.end(), this), hooks.end());
  // The window and the views go before the controls they show.
  peer_.reset();
  // The map holds plain pointers to components that the owning vectors destroy after this body.
  byName_.clear();
}

void Form::CheckDescription() const {
  std::set<std::string, std::less<>> names;
  CollectNames(description_.controls, description_.name, names);
  if (!description_.mainMenu.name.empty()) names.insert(description_.mainMenu.name);
  CollectMenuNames(description_.mainMenu.menus, description_.name, names);
}

// Depth first, a control before its children: a panel P holding A, followed by B, gives P, A, B in
// controls_.
void Form::BuildControls(const std::vector<ControlDescription>& descriptions, Control* parent) {
  for (const auto& d : descriptions) {
    ownedControls_.push_back(MakeControl(*this, d, parent));
    // This pointer stays good while ownedControls_ grows, since the vector moves its unique_ptrs
    // and not the controls.
    Control* built = ownedControls_.back().get();
    controls_.push_back(built);
    BuildControls(d.children, built);
  }
}

// Flattens the menu tree into one list, an item before the items under it.
void Form::BuildMenu(const std::vector<MenuItemDescription>& descriptions) {
  for (const auto& d : descriptions) {
    ownedMenuItems_.push_back(std::make_unique<MenuItem>(*this, d));
    menuItems_.push_back(ownedMenuItems_.back().get());
    BuildMenu(d.items);
  }
}

// emplace would silently keep the first of two equal names; CheckDescription has ruled that out
// before. Nameless separators cannot be found by name.
void Form::IndexComponents() {
  for (Control* control : controls_) byName_.emplace(control->Name(), control);
  for (MenuItem* item : menuItems_)
    if (!item->Name().empty()) byName_.emplace(item->Name(), item);
}

const FormHandlers::Handler& Form::HandlerFor(const std::string& where,
                                              const EventBinding& binding) const {
  const auto* handler = handlers_.Find(binding.handler);
  if (handler == nullptr)
    throw FormError(where + ": handler " + binding.handler + " for " + binding.event +
                    " is not bound");
  return *handler;
}

// The slot is written only after three checks: the component has the event, the handler is
// registered, and it is a notify handler. The last one is why std::get cannot throw here.
void Form::BindEvents(Component& component, const std::vector<EventBinding>& bindings) {
  const std::string where = "control " + component.Name() + " of form " + description_.name;
  for (const auto& binding : bindings) {
    Event* slot = component.EventSlot(binding.event);
    if (slot == nullptr) throw FormError(where + " has no event " + binding.event);
    const auto& handler = HandlerFor(where, binding);
    if (KindOf(handler) != EventKind::Notify)
      throw FormError(where + ": handler " + binding.handler + " for " + binding.event +
                      " is a " + KindName(KindOf(handler)) + " handler");
    *slot = std::get<NotifyHandler>(handler);
  }
}

// Find and std::get need no test because the constructor has checked each binding. OnClose is left
// out since its handler has another type; CheckModalEnd runs it. An exception from a handler goes
// on to the caller.
void Form::RunFormEvent(std::string_view event) {
  for (const auto& binding : description_.events)
    if (binding.event == event && event != "OnClose")
      std::get<NotifyHandler>(*handlers_.Find(binding.handler))();
}

Component* Form::Find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

void Form::SetCaption(const std::string& caption) {
  caption_ = caption;
  peer_->SetCaption(caption);
}

void Form::AfterConstruction() {
  if (created_) return;
  // Set before the event runs, so OnCreate is not run again after it has thrown or when it calls
  // this method itself.
  created_ = true;
  RunFormEvent("OnCreate");
}

platform::ModalResult Form::ShowModal() {
  if (showing_) throw FormError("form " + description_.name + " is showing already");
  modalResult_ = platform::ModalResult::None;
  closeFailure_ = nullptr;
  // Set before OnShow, so a handler that calls ShowModal again gets the FormError above.
  showing_ = true;
  try {
    RunFormEvent("OnShow");
  } catch (...) {
    // The form counts as closed before the exception leaves, so it can be shown again later.
    showing_ = false;
    throw;
  }
  peer_->RunModal();
  // A loop that returned on its own (the driver failed) leaves no open form.
  if (showing_) CancelModal();
  // The member is emptied before the throw, so the form does not keep the exception for its next
  // showing.
  if (closeFailure_) std::rethrow_exception(std::exchange(closeFailure_, nullptr));
  return modalResult_;
}

void Form::Dispatch(const std::function<void()>& action) {
  ++dispatchDepth_;
  try {
    action();
  } catch (const std::exception& e) {
    CurrentBackend().ShowException(e.what());
  } catch (...) {
    CurrentBackend().ShowException("Неизвестная ошибка"_w);
  }
  // Lowered after ShowException, so actions run while the failure is on show still count as
  // nested. For one action inside another the depth goes 1, 2, 1, 0, and only the final 0 may
  // close the form.
  --dispatchDepth_;
  // Only the outermost action closes the form: one run from the message
  // pump inside a handler must not pull the form away under that handler.
  if (dispatchDepth_ == 0) CheckModalEnd();
}

void Form::CheckModalEnd() {
  if (!showing_ || modalResult_ == platform::ModalResult::None) return;
  // The answer when no OnClose is bound. Of the values a handler may set, None alone keeps the
  // form open; Free and Minimize end the loop just as Hide does.
  CloseAction action = CloseAction::Hide;
  try {
    for (const auto& binding : description_.events)
      if (binding.event == "OnClose") std::get<CloseHandler>(*handlers_.Find(binding.handler))(action);
  } catch (...) {
    // As the platform does: the form closes and ShowModal reports the failure.
    closeFailure_ = std::current_exception();
    EndModal();
    return;
  }
  if (action == CloseAction::None) {
    // Without this reset the next finished action would run OnClose again for the refused result.
    modalResult_ = platform::ModalResult::None;
    return;
  }
  EndModal();
}

// OnClose still runs, but cannot stop the closing: if it answers None, CheckModalEnd resets the
// result and leaves showing_ set, so EndModal is called here and makes the result Cancel again.
void Form::CancelModal() {
  if (!showing_) return;
  modalResult_ = platform::ModalResult::Cancel;
  CheckModalEnd();
  if (showing_) EndModal();
}

void Form::EndModal() {
  // Cleared before the peer is told, so a CancelModal coming back from ModalEnded does nothing.
  showing_ = false;
  if (modalResult_ == platform::ModalResult::None) modalResult_ = platform::ModalResult::Cancel;
  peer_->ModalEnded();
}

void Form::BringToFront() { peer_->BringToFront(); }

int Form::MeasureText(std::string_view text) const { return peer_->MeasureText(text); }

std::optional<std::string> Form::HintFor(Control& control) {
  if (!description_.showHint || !control.ShowHint() || !control.Visible()) return std::nullopt;
  HintInfo info{.control = &control, .text = control.Hint(), .canShow = true};
  // A copy: a hook may create or destroy forms.
  const std::vector<Form*> hooks = HintHookForms();
  // Each hook sees what the ones before it changed. The loop goes on after canShow turns false,
  // since a later hook may set it again; only the final state is judged.
  for (Form* form : hooks) form->hintHook_(info);
  if (!info.canShow || info.text.empty()) return std::nullopt;
  return info.text;
}

void Form::FocusArrived(Control& control) {
  if (focused_ == &control) return;
  // Remembered before the event, so an OnEnter handler that asks for ActiveControl gets this
  // control.
  focused_ = &control;
  RaiseEvent(control.OnEnter);
}

void Form::FocusControl(Control& control) {
  if (&control.Owner() != this)
    throw FormError("control " + control.Name() + " is not on form " + description_.name);
  if (!control.CanFocus())
    throw FormError("control " + control.Name() + " cannot take the focus");
  // The toolkit may report the arrival during this call; FocusArrived then finds the control
  // already remembered and does not run OnEnter twice.
  peer_->MoveFocus(control);
  FocusArrived(control);
}

bool ColorDialog::Execute() {
  // The dialog works on a copy, so cancelling leaves color_ alone.
  Rgb colour = color_;
  if (!CurrentBackend().Forms().ExecuteColorDialog(owner_, colour)) return false;
  // Keeps the low 24 bits: 0x01FF8000 becomes 0xFF8000.
  color_ = colour & 0xFFFFFF;
  return true;
}

FileDialog::FileDialog(FileDialogRequest request, Form* owner)
    : owner_(owner), request_(std::move(request)) {}

bool FileDialog::Execute() {
  std::string path = request_.fileName;
  if (!CurrentBackend().Forms().ExecuteFileDialog(owner_, request_, path)) return false;
  // An empty path counts as cancelled, and the remembered name stays.
  if (path.empty()) return false;
  // A folder chosen as the file keeps its name, so that the command refuses
  // it as a folder instead of writing a file named after it beside it.
  std::error_code ec;
  // With an error code is_directory returns false instead of throwing, so a path that cannot be
  // examined is treated as a file name.
  const bool folder = std::filesystem::is_directory(NativePath(path), ec);
  request_.fileName = folder ? path : WithDefaultExtension(path, request_.defaultExtension);
  return true;
}

// Only the last component is searched for a dot. With "txt", "dir.d/a" becomes "dir.d/a.txt",
// while "a.b" and "dir/" stay as they are.
std::string FileDialog::WithDefaultExtension(const std::string& path, const std::string& extension) {
  if (extension.empty()) return path;
  const auto slash = path.find_last_of("/\\");
  const std::string_view last =
      std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (last.empty() || last.find('.') != std::string_view::npos) return path;
  return path + "." + extension;
}

// The base is built before the constructor's body runs, so the flag is set inside the initialiser,
// on this constructor's own copy of the request; whatever the caller put in save is overridden.
OpenDialog::OpenDialog(FileDialogRequest request, Form* owner)
    : FileDialog([&] {
        request.save = false;
        return std::move(request);
      }(), owner) {}

// Sets the flag the same way as OpenDialog, to true.
SaveDialog::SaveDialog(FileDialogRequest request, Form* owner)
    : FileDialog([&] {
        request.save = true;
        return std::move(request);
      }(), owner) {}

}  // namespace platform
