// The only place where the widget layer meets GTK 2: top-level windows,
// pointer and key events, the modal dialogs. Everything else is the model.
#include "platform/ui/Screen.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/CairoBackend.h"
#include "platform/ui/Forms.h"

namespace {

// Maps the GDK modifier mask to TShiftState: Mod1 counts as Alt, and the button masks 1 to 3 count
// as left, middle and right held.
TShiftState ShiftOf(guint state) {
  TShiftState shift = 0;
  if (state & GDK_SHIFT_MASK) shift |= ssShift;
  if (state & GDK_CONTROL_MASK) shift |= ssCtrl;
  if (state & GDK_MOD1_MASK) shift |= ssAlt;
  if (state & GDK_BUTTON1_MASK) shift |= ssLeft;
  if (state & GDK_BUTTON2_MASK) shift |= ssMiddle;
  if (state & GDK_BUTTON3_MASK) shift |= ssRight;
  return shift;
}

// Returns false for any button other than 1 to 3, and the callers then drop the event; result is
// set only when it returns true.
bool ButtonOf(guint button, TMouseButton& result) {
  switch (button) {
    case 1: result = mbLeft; return true;
    case 2: result = mbMiddle; return true;
    case 3: result = mbRight; return true;
    default: return false;  // wheel and extra buttons
  }
}

// 0 means no named key, and OnKeyPress then treats the key as text. Shift+Tab arrives as
// ISO_Left_Tab and keypad Enter as KP_Enter, so they map to the same keys as Tab and Return, with
// the shift state kept.
int VirtualKeyOf(guint keyval) {
  switch (keyval) {
    case GDK_BackSpace: return VK_BACK;
    case GDK_Tab:
    case GDK_ISO_Left_Tab: return VK_TAB;
    case GDK_Return:
    case GDK_KP_Enter: return VK_RETURN;
    case GDK_Escape: return VK_ESCAPE;
    case GDK_End: return VK_END;
    case GDK_Home: return VK_HOME;
    case GDK_Left: return VK_LEFT;
    case GDK_Up: return VK_UP;
    case GDK_Right: return VK_RIGHT;
    case GDK_Down: return VK_DOWN;
    case GDK_Delete: return VK_DELETE;
    default: return 0;
  }
}

// The cursor for the pointer over a control: its own, or the nearest
// parent's that is set.
TCursor CursorAt(TForm& form, int x, int y) {
  // ControlAtPos may give null; the loop then does not run and the form's cursor applies.
  TControl* control = form.ControlAtPos(x, y);
  for (TControl* c = control; c != nullptr; c = c->Parent())
    if (c->Cursor() != crDefault) return c->Cursor();
  return form.Cursor();
}

class TGtkDialogs : public TDialogPresenter {
 public:
  TModalResult MessageDlg(const std::string& caption, const std::string& message, TMsgDlgType type,
                          TMsgDlgButtons buttons) override {
    // Types other than the three below keep the info kind.
    GtkMessageType kind = GTK_MESSAGE_INFO;
    if (type == mtWarning) kind = GTK_MESSAGE_WARNING;
    else if (type == mtError) kind = GTK_MESSAGE_ERROR;
    else if (type == mtConfirmation) kind = GTK_MESSAGE_QUESTION;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, kind, GTK_BUTTONS_NONE, "%s", message.c_str());
    if (!caption.empty()) gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    const struct {
      TMsgDlgBtn button;
      const char* text;
      TModalResult result;
    } choices[] = {{mbYes, "Ja", mrYes},           {mbNo, "Nein", mrNo},       {mbOK, "OK", mrOk},
                   {mbCancel, "Abbrechen", mrCancel}, {mbAbort, "Abbruch", mrAbort}, {mbRetry, "Wiederholen", mrRetry},
                   {mbIgnore, "Ignorieren", mrIgnore}};
    // Buttons go in this fixed order whatever order the flags were set in. Each button answers
    // with its TModalResult as its response id.
    for (const auto& choice : choices)
      if (buttons & choice.button) gtk_dialog_add_button(GTK_DIALOG(dialog), choice.text, choice.result);
    const gint answer = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    // gtk_dialog_run gives a negative response when the dialog is closed without a button; that
    // answers mrCancel.
    return answer > 0 ? answer : mrCancel;
  }

  // Timers go on while it is shown: gtk_dialog_run serves the main context.
  TExceptionChoice ExceptionDlg(const std::string& message) override {
    const std::string text = message +
                             "\n\nWeiter: das Programm läuft weiter, der Vorgang wurde abgebrochen."
                             "\nBeenden: das Programm wird beendet.";
    GtkWidget* dialog =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR, GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), "Fehler");
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "Weiter", 1);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "Beenden", 2);
    // Enter picks Weiter, and any answer other than 2 keeps the program running, a closed dialog
    // included.
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), 1);
    const gint answer = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    return answer == 2 ? ecTerminate : ecContinue;
  }
};

}  // namespace

struct TScreen::TImpl {
  TApplication& application;
  GdkCursor* blankCursor = nullptr;
  // The windows of stay-on-top forms. Without a window manager nothing
  // keeps them above: every window that comes up or is activated raises
  // them again.
  std::vector<GtkWidget*> stayOnTop{};

  // Only windows that exist on the display and are visible are raised; the others are skipped
  // until they are shown.
  void RaiseStayOnTop() const {
    for (GtkWidget* widget : stayOnTop) {
      GdkWindow* window = gtk_widget_get_window(widget);
      if (window != nullptr && gtk_widget_get_visible(widget)) gdk_window_raise(window);
    }
  }
};

namespace {

// The window of one form.
class TGtkFormWindow : public TFormWindow {
 public:
  // Creates the top-level window from the form's caption, size, border and style. Any form style
  // other than fsNormal registers it as stay-on-top. Every event of the window goes to the static
  // handlers below, with this as their data.
  TGtkFormWindow(TForm& form, TScreen::TImpl& screen)
      : form_(form), application_(screen.application), screen_(screen), blankCursor_(screen.blankCursor) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_title(window, form.Caption().c_str());
    gtk_widget_set_app_paintable(window_, TRUE);
    // A 1 by 1 size request lets the window shrink below its natural size; the form's size only
    // sets the default.
    gtk_widget_set_size_request(window_, 1, 1);
    gtk_window_set_default_size(window, form.Width(), form.Height());
    gtk_window_set_decorated(window, form.BorderStyle() != bsNone);
    gtk_window_set_resizable(window, TRUE);
    if (form.FormStyle() != fsNormal) {
      gtk_window_set_keep_above(window, TRUE);
      screen_.stayOnTop.push_back(window_);
    }
    if (form.ShowInTaskBar() == stNever) {
      gtk_window_set_skip_taskbar_hint(window, TRUE);
      gtk_window_set_skip_pager_hint(window, TRUE);
    }
    // A NeverFocus form's window neither takes focus nor gets it when mapped, and it is hinted as
    // a utility window.
    if (form.NeverFocus()) {
      gtk_window_set_accept_focus(window, FALSE);
      gtk_window_set_focus_on_map(window, FALSE);
      gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
    }
    gtk_widget_add_events(window_, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                       GDK_KEY_PRESS_MASK | GDK_LEAVE_NOTIFY_MASK | GDK_STRUCTURE_MASK |
                                       GDK_EXPOSURE_MASK);
    g_signal_connect(window_, "expose-event", G_CALLBACK(OnExpose), this);
    g_signal_connect(window_, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(window_, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(window_, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(window_, "key-press-event", G_CALLBACK(OnKeyPress), this);
    g_signal_connect(window_, "grab-broken-event", G_CALLBACK(OnGrabBroken), this);
    g_signal_connect(window_, "leave-notify-event", G_CALLBACK(OnLeave), this);
    g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(window_, "focus-in-event", G_CALLBACK(OnFocusIn), this);
  }

  ~TGtkFormWindow() override {
    auto& onTop = screen_.stayOnTop;
    onTop.erase(std::remove(onTop.begin(), onTop.end(), window_), onTop.end());
    // The window leaves the stay-on-top list and loses every handler before it is destroyed, so no
    // later raise or event reaches a freed object.
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(window_);
  }

  void ShowWindow() override {
    gtk_widget_show(window_);
    // ApplyState runs once the window is shown, and then the stay-on-top windows are raised over
    // it.
    ApplyState();
    screen_.RaiseStayOnTop();
  }

  void HideWindow() override {
    // The grab is let go first, so the pointer is not left held by a hidden window.
    Ungrab();
    gtk_widget_hide(window_);
  }

  void MoveWindow(int left, int top, int width, int height) override {
    // inConfigure_ is set only while OnConfigure hands the window's own bounds to the form, and a
    // move asked for then is dropped. A maximised form is not moved either, so it keeps the
    // screen-filling size ApplyState gave it.
    if (inConfigure_) return;
    if (form_.WindowState() == wsMaximized) return;
    gtk_window_move(GTK_WINDOW(window_), left, top);
    // Sizes are clamped to at least 1, since GTK takes only positive widths and heights.
    gtk_window_resize(GTK_WINDOW(window_), std::max(1, width), std::max(1, height));
  }

  void SetWindowState(TWindowState) override {
    // The argument is not used: the form's state is read again. A hidden window gets that state
    // from ShowWindow later.
    if (gtk_widget_get_visible(window_)) ApplyState();
  }

  void ActivateWindow() override {
    if (form_.NeverFocus()) return;
    // Presenting raises the window, over the stay-on-top ones too.
    gtk_window_present(GTK_WINDOW(window_));
    screen_.RaiseStayOnTop();
  }

  void InvalidateRect(const TRect& r) override {
    GdkWindow* window = gtk_widget_get_window(window_);
    // Before the window is realised there is no GdkWindow and nothing to invalidate.
    if (window == nullptr) return;
    GdkRectangle area{r.Left, r.Top, r.Width(), r.Height()};
    gdk_window_invalidate_rect(window, &area, FALSE);
  }

  // Forgetting the shown cursor makes the next UpdateCursor that wants anything other than crArrow
  // set the window's cursor again.
  void CursorChanged() override { cursor_ = crArrow; }

 private:
  void ApplyState() {
    GtkWindow* window = GTK_WINDOW(window_);
    if (form_.WindowState() == wsMaximized) {
      // Without a window manager maximising does nothing: fill the screen.
      GdkScreen* screen = gtk_window_get_screen(window);
      gtk_window_move(window, 0, 0);
      gtk_window_resize(window, gdk_screen_get_width(screen), gdk_screen_get_height(screen));
      gtk_window_maximize(window);
    } else if (form_.WindowState() == wsMinimized) {
      gtk_window_iconify(window);
    } else {
      gtk_window_unmaximize(window);
    }
  }

  void Grab(guint32 time) {
    GdkWindow* window = gtk_widget_get_window(window_);
    if (window == nullptr) return;
    const auto mask = static_cast<GdkEventMask>(GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    // With owner_events FALSE, every pointer event goes to this window, in its coordinates, until
    // the grab is released. The event's time orders this grab against others, and grabbed_ records
    // whether the grab took.
    grabbed_ = gdk_pointer_grab(window, FALSE, mask, nullptr, nullptr, time) == GDK_GRAB_SUCCESS;
  }

  void Ungrab() {
    // Only a grab this window took is released, and only once.
    if (!grabbed_) return;
    grabbed_ = false;
    gdk_pointer_ungrab(GDK_CURRENT_TIME);
  }

  void UpdateCursor(int x, int y) {
    const TCursor wanted = CursorAt(form_, x, y);
    // Nothing is done while the wanted cursor is the one last chosen.
    if (wanted == cursor_) return;
    cursor_ = wanted;
    GdkWindow* window = gtk_widget_get_window(window_);
    if (window == nullptr) return;
    GdkCursor* cursor = nullptr;
    // The blank cursor is shared, so it gets its own reference here. Any cursor other than these
    // three leaves nullptr, which gives the window its parent's cursor. The window keeps its own
    // reference, so ours is dropped after setting.
    if (wanted == crNone) cursor = gdk_cursor_ref(blankCursor_);
    else if (wanted == crHandPoint) cursor = gdk_cursor_new(GDK_HAND2);
    else if (wanted == crIBeam) cursor = gdk_cursor_new(GDK_XTERM);
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr) gdk_cursor_unref(cursor);
  }

  static gboolean OnExpose(GtkWidget* widget, GdkEventExpose* event, gpointer data) {
    auto* self = static_cast<TGtkFormWindow*>(data);
    // Painting is clipped to the exposed region, so the form's paint changes only that area.
    cairo_t* cr = gdk_cairo_create(gtk_widget_get_window(widget));
    gdk_cairo_region(cr, event->region);
    cairo_clip(cr);
    {
      TCanvas canvas(std::make_unique<TCanvas::TBackend>(cr, false));
      self->application_.Guard([&] { self->form_.PaintForm(canvas); });
    }
    cairo_destroy(cr);
    return TRUE;
  }

  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<TGtkFormWindow*>(data);
    TMouseButton button;
    // GDK reports a double or triple click as an extra 2BUTTON or 3BUTTON event after the plain
    // presses. These events, the wheel and extra buttons are swallowed, so a double click gives
    // the form two ordinary presses.
    if (event->type != GDK_BUTTON_PRESS || !ButtonOf(event->button, button)) return TRUE;
    // Grabbing before the form sees the press keeps the release coming to this window, even when
    // it happens outside.
    self->Grab(event->time);
    const int x = static_cast<int>(event->x), y = static_cast<int>(event->y);
    TShiftState shift = ShiftOf(event->state);
    // The event's state is the mask from before the press, so the pressed button is added: a left
    // press with Shift held gives ssShift | ssLeft.
    shift |= button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
    self->application_.Guard([&] { self->form_.HandleMouseDown(button, shift, x, y); });
    return TRUE;
  }

  static gboolean OnButtonRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
    auto* self = static_cast<TGtkFormWindow*>(data);
    TMouseButton button;
    if (!ButtonOf(event->button, button)) return TRUE;
    self->Ungrab();
    const int x = static_cast<int>(event->x), y = static_cast<int>(event->y);
    // At release time the state still shows the button as held. Every button bit is removed, so
    // only modifiers are reported.
    const TShiftState shift = ShiftOf(event->state) & ~(ssLeft | ssRight | ssMiddle);
    self->application_.Guard([&] { self->form_.HandleMouseUp(button, shift, x, y); });
    return TRUE;
  }

  static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* self = static_cast<TGtkFormWindow*>(data);
    const int x = static_cast<int>(event->x), y = static_cast<int>(event->y);
    self->UpdateCursor(x, y);
    const TShiftState shift = ShiftOf(event->state);
    self->application_.Guard([&] { self->form_.HandleMouseMove(shift, x, y); });
    return TRUE;
  }

  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* self = static_cast<TGtkFormWindow*>(data);
    const TShiftState shift = ShiftOf(event->state);
    const int key = VirtualKeyOf(event->keyval);
    self->application_.Guard([&] {
      // A named key goes to HandleKeyDown first. If it is not handled there, Return also arrives
      // as a '\r' key press, and any other named key ends there.
      if (key != 0) {
        if (self->form_.HandleKeyDown(key, shift)) return;
        if (key == VK_RETURN) self->form_.HandleKeyPress('\r');
        return;
      }
      const gunichar character = gdk_keyval_to_unicode(event->keyval);
      // Keys with no character, such as bare modifiers, and any Ctrl or Alt combination give no
      // text.
      if (character == 0 || (shift & (ssCtrl | ssAlt))) return;
      // g_unichar_to_utf8 writes at most six bytes and no terminator; the zeroed buffer ends the
      // string.
      char utf8[8] = {};
      g_unichar_to_utf8(character, utf8);
      self->form_.HandleText(utf8);
    });
    return TRUE;
  }

  // The press is lost (another grab, a second touch device, the window
  // unmapped): the pressed control still gets its release.
  static gboolean OnGrabBroken(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<TGtkFormWindow*>(data);
    // The display has already taken the grab away, so it is only forgotten here, not released.
    self->grabbed_ = false;
    self->application_.Guard([&] { self->form_.ReleaseCapture(); });
    return TRUE;
  }

  static gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    auto* self = static_cast<TGtkFormWindow*>(data);
    // While our grab holds, leaving is only the finger moving off the button.
    if (self->grabbed_ && event->mode == GDK_CROSSING_NORMAL) return FALSE;
    // Otherwise, when there is no grab of ours or the crossing comes from a grab change, the
    // control holding the capture is released, if there is one.
    if (self->form_.CaptureControl() != nullptr) self->application_.Guard([&] { self->form_.ReleaseCapture(); });
    return FALSE;
  }

  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
    auto* self = static_cast<TGtkFormWindow*>(data);
    self->inConfigure_ = true;
    self->application_.Guard([&] {
      const TForm& form = self->form_;
      // SetBounds is called only when the position or size changed, so a configure that repeats
      // the form's bounds does nothing.
      if (form.Width() != event->width || form.Height() != event->height || form.Left() != event->x ||
          form.Top() != event->y)
        self->form_.SetBounds(event->x, event->y, event->width, event->height);
    });
    self->inConfigure_ = false;
    // Returning FALSE leaves the event to GTK's own handling as well.
    return FALSE;
  }

  // The windows have no close box; a close request from outside is ignored.
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer) { return TRUE; }

  static gboolean OnFocusIn(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto* self = static_cast<TGtkFormWindow*>(data);
    self->application_.Guard([&] { self->form_.SetActive(true); });
    // Returning FALSE lets GTK's own focus handling run as well.
    return FALSE;
  }

  TForm& form_;
  TApplication& application_;
  TScreen::TImpl& screen_;
  // Borrowed from TImpl; TScreen's destructor releases it.
  GdkCursor* blankCursor_;
  GtkWidget* window_ = nullptr;
  bool grabbed_ = false;
  bool inConfigure_ = false;
  // The cursor last chosen for the window; it stays crDefault until the first motion.
  TCursor cursor_ = crDefault;
};

}  // namespace

TScreen::TScreen(TApplication& application) {
  // gtk_init_check fails without a display, and then no screen object is made.
  if (!gtk_init_check(nullptr, nullptr)) throw std::runtime_error("Cannot open the display");
  impl_ = std::make_unique<TImpl>(TImpl{application});
  // Made only after GTK is initialised; every form window shares this cursor.
  impl_->blankCursor = gdk_cursor_new(GDK_BLANK_CURSOR);
  application.SetDialogPresenter(std::make_unique<TGtkDialogs>());
}

TScreen::~TScreen() {
  if (impl_ && impl_->blankCursor != nullptr) gdk_cursor_unref(impl_->blankCursor);
}

void TScreen::Attach(TForm& form) {
  // The form takes ownership of its window, which holds a reference to the screen's shared state.
  form.SetWindow(std::make_unique<TGtkFormWindow>(form, *impl_));
}

int TScreen::Width() const { return gdk_screen_get_width(gdk_screen_get_default()); }
int TScreen::Height() const { return gdk_screen_get_height(gdk_screen_get_default()); }

void TScreen::ProcessEvents() {
  // Flushes requests to the display, then runs non-blocking iterations until nothing is pending,
  // so it returns without waiting for new events.
  gdk_flush();
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}
