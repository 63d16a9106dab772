// The real exception dialog on the X display: it shows the fault's text,
// the timers go on while it is up, and "Weiter" lets the program go on.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/GLibEventLoop.h"
#include "platform/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiDriver.h"

namespace {

// The open dialog with the title, if any.
GtkWidget* FindDialog(const char* title) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it != nullptr; it = it->next) {
    GtkWindow* window = GTK_WINDOW(it->data);
    const char* t = gtk_window_get_title(window);
    if (GTK_IS_DIALOG(window) && t != nullptr && std::string(t) == title && gtk_widget_get_visible(GTK_WIDGET(window)))
      found = GTK_WIDGET(window);
  }
  g_list_free(windows);
  return found;
}

std::string DialogText(GtkWidget* dialog) {
  gchar* text = nullptr;
  g_object_get(G_OBJECT(dialog), "text", &text, nullptr);
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

TEST(ExceptionDialogScreenTest, DialogShowsTheFaultWhileTimersRunAndWeiterGoesOn) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs an X display";
  TGLibEventLoop loop;
  TApplication app(loop);
  TScreen screen(app);
  auto* form = new TForm(&app);
  form->SetBounds(100, 100, 200, 100);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 100, 40);
  button->OnClick = [](TObject*) { throw std::runtime_error("Datei test/_werk.tst kann nicht geschrieben werden"); };
  screen.Attach(*form);
  form->Show();

  int ticks = 0, ticksWhileShown = 0;
  std::string shownText;
  auto* timer = new TTimer(form);
  timer->SetInterval(20);
  timer->OnTimer = [&](TObject*) {
    ++ticks;
    if (GtkWidget* dialog = FindDialog("Fehler")) {
      if (++ticksWhileShown == 5) {
        shownText = DialogText(dialog);
        gtk_dialog_response(GTK_DIALOG(dialog), 1);  // "Weiter"
      }
    }
    if (ticks > 300) loop.Quit();  // a few seconds at most
  };
  bool clicked = false;
  loop.QueueAsyncCall([&] {
    TUiDriver(app).Click(*button);  // returns when the dialog is closed
    clicked = true;
    loop.Quit();
  });
  loop.Run();

  EXPECT_TRUE(clicked);
  EXPECT_EQ(ticksWhileShown, 5) << "the timer ran while the dialog was up";
  EXPECT_NE(shownText.find("Datei test/_werk.tst kann nicht geschrieben werden"), std::string::npos) << shownText;
  EXPECT_FALSE(app.Terminated());
}

}  // namespace
