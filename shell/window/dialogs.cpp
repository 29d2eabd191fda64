/*
 * Lets a worker thread ask the user for a folder or a save path and blocks it until the answer is
 * in. `ask` posts the dialog to the main queue and waits on a future, which `on_response` fulfils
 * from the main loop. Calling this on the main thread would deadlock, as the wait would hold up
 * the loop that delivers the response.
 */
#include "window/dialogs.h"

#include <future>
#include <memory>

namespace dw {

namespace {

using Answer = std::optional<std::string>;

// Carries the promise through the signal's untyped data pointer: `ask` allocates it and
// `on_response` frees it.
struct Pending {
  std::promise<Answer> promise;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes ownership, so this handler may run only once for a dialog.
  std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
  Answer answer;
  // Cancelling, closing the dialog or choosing something without a local file name leaves the
  // answer empty.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      answer = name;
      g_free(name);
    }
  }
  // A native dialog is not owned by a parent container; this drops the reference its constructor
  // gave.
  g_object_unref(dialog);
  pending->promise.set_value(std::move(answer));
}

// Shows the dialog that `make` builds on the main thread and waits for its answer (a file name).
template <class Make>
Answer ask(MainQueue& main, Make make) {
  auto* pending = new Pending;
  // The future is taken before the post because the handler may free `pending` at any moment
  // afterwards.
  std::future<Answer> answer = pending->promise.get_future();
  main.post([make, pending] {
    GtkFileChooserNative* dialog = make();
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
  return answer.get();
}

}  // namespace

std::optional<std::string> Dialogs::pick_folder() const {
  Answer chosen = ask(main_, [parent = parent_] {
    return gtk_file_chooser_native_new("Choose a git repository", parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                       "_Open", "_Cancel");
  });
  if (!chosen) return std::nullopt;
  // File names may be any bytes; invalid UTF-8 is replaced so that the result is valid text, and a
  // valid name comes through unchanged.
  char* valid = g_utf8_make_valid(chosen->c_str(), static_cast<gssize>(chosen->size()));
  std::string text = valid;
  g_free(valid);
  return text;
}

std::optional<std::filesystem::path> Dialogs::ask_save_path(const std::string& proposed_name) const {
  Answer chosen = ask(main_, [parent = parent_, proposed_name] {
    GtkFileChooserNative* dialog =
        gtk_file_chooser_native_new("Save the measurement", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_current_name(chooser, proposed_name.c_str());
    // The user confirms a replacement inside the dialog, so the returned path may name an existing
    // file.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, "Web page");
    gtk_file_filter_add_pattern(filter, "*.html");
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    return dialog;
  });
  if (!chosen) return std::nullopt;
  return std::filesystem::path(*chosen);
}

}  // namespace dw
