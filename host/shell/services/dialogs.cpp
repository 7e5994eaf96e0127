/*
 * Opens GTK native file choosers for three shell services and answers each when the user responds.
 * Each service builds a modal dialog parented to the calling window and optionally adds a named
 * filter. show() then ties the dialog and the reply into a heap OpenDialog that response_cb reads,
 * answers and frees. Open-file and save answer one path or null; open-folders answers a list,
 * empty when cancelled.
 */
#include "shell/services/dialogs.h"

#include <gtk/gtk.h>

#include "platform/file_filters.h"
#include "platform/save_folder.h"
#include "shell/services/service_args.h"
#include "shell/window_registry.h"

namespace marlune {
namespace {

using Reply = std::function<void(Result<Json>)>;

// Lives from show() until response_cb, which frees it along with its reference to the dialog.
struct OpenDialog {
  GtkFileChooserNative* dialog;
  bool many;  // answer a list (folders) instead of one path or null
  Reply reply;
};

// Single mode answers the one chosen path or null; list mode copies every path, then frees GTK's
// list and its strings.
Json chosen_paths(GtkFileChooser* chooser, bool many) {
  if (!many) {
    g_autofree char* path = gtk_file_chooser_get_filename(chooser);
    return path ? Json(path) : Json(nullptr);
  }
  Json list = Json::array();
  GSList* paths = gtk_file_chooser_get_filenames(chooser);
  for (GSList* p = paths; p; p = p->next) list.push_back(static_cast<char*>(p->data));
  g_slist_free_full(paths, g_free);
  return list;
}

void response_cb(GtkNativeDialog*, gint response, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  // A cancelled dialog is not a failure: nothing, or an empty list of folders.
  if (response == GTK_RESPONSE_ACCEPT) open->reply(chosen_paths(GTK_FILE_CHOOSER(open->dialog), open->many));
  else open->reply(open->many ? Json::array() : Json(nullptr));
  // Drops the reference from gtk_file_chooser_native_new; nothing uses the dialog after this.
  g_object_unref(open->dialog);
  delete open;
}

// The filter the page names; without one the dialog shows every file.
Result<const FileFilter*> filter_from(const Json& args, const std::string& service) {
  auto name = optional_string_arg(args, service, "filter");
  if (!name) return error(name.error());
  // A null result is success, not an error; add_filter does nothing with it.
  if (!name.value()) return static_cast<const FileFilter*>(nullptr);
  const FileFilter* known = find_dialog_filter(*name.value());
  if (!known) return error(service + ": unknown file filter \"" + *name.value() + "\"");
  return known;
}

void add_filter(GtkFileChooserNative* dialog, const FileFilter* known) {
  if (!known) return;
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, known->name.c_str());
  for (const auto& extension : known->extensions)
    gtk_file_filter_add_pattern(filter, case_insensitive_glob(extension).c_str());
  gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);  // takes the floating reference
}

GtkFileChooserNative* new_dialog(const std::string& label, const char* title, GtkFileChooserAction action,
                                 const char* accept) {
  // A window that is gone yields no parent, and the dialog opens unparented.
  HostWindow* parent = find_window(label);
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(title, parent ? parent->window : nullptr, action, accept, nullptr);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  return dialog;
}

void show(GtkFileChooserNative* dialog, bool many, Reply reply) {
  // The dialog's reference moves into the OpenDialog here; response_cb releases it.
  auto* open = new OpenDialog{dialog, many, std::move(reply)};
  g_signal_connect(dialog, "response", G_CALLBACK(response_cb), open);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// The title the page gives (already in the interface's language), or GTK's default.
std::string title_from(const Json& args, const char* fallback) {
  if (args.is_object() && args.contains("title") && args["title"].is_string()) return args["title"];
  return fallback;
}

void open_file(const Json& args, const std::string& label, Reply reply) {
  auto filter = filter_from(args, "dialog_open_file");
  if (!filter) return reply(error(filter.error()));
  auto* dialog = new_dialog(label, title_from(args, "Open File").c_str(), GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
  add_filter(dialog, filter.value());
  show(dialog, false, std::move(reply));
}

void open_folders(const Json& args, const std::string& label, Reply reply) {
  auto* dialog = new_dialog(label, title_from(args, "Open Folder").c_str(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                            "_Open");
  // Several folders may be picked, hence list mode for the answer.
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(dialog), TRUE);
  show(dialog, true, std::move(reply));
}

// The user's documents folder, else home (GTK would otherwise start in the working folder).
std::string fallback_save_folder() {
  // May be null when no documents folder is set; default_save_folder then gets no candidate for
  // it.
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  return default_save_folder(documents ? std::optional<std::string>(documents) : std::nullopt, g_get_home_dir(),
                             [](const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); });
}

// defaultPath: a full path (folder and name) to start from; fileName: just the name.
// Without an absolute defaultPath the dialog starts in the documents folder or home.
void save_file(const Json& args, const std::string& label, Reply reply) {
  // Every argument is checked before any dialog exists, so a bad one leaves nothing to free.
  auto filter = filter_from(args, "dialog_save_file");
  if (!filter) return reply(error(filter.error()));
  auto default_path = optional_string_arg(args, "dialog_save_file", "defaultPath");
  if (!default_path) return reply(error(default_path.error()));
  auto file_name = optional_string_arg(args, "dialog_save_file", "fileName");
  if (!file_name) return reply(error(file_name.error()));

  auto* dialog = new_dialog(label, title_from(args, "Save File").c_str(), GTK_FILE_CHOOSER_ACTION_SAVE, "_Save");
  auto* chooser = GTK_FILE_CHOOSER(dialog);
  // The user's files are sacred: replacing one is confirmed in the dialog.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  add_filter(dialog, filter.value());
  bool folder_given = false;
  // Example: "/home/u/notes.md" opens in /home/u with name notes.md; "notes.md" sets only the
  // name, and "/home/u/" only the folder.
  if (const auto& path = default_path.value(); path && !path->empty()) {
    g_autofree char* folder = g_path_get_dirname(path->c_str());
    g_autofree char* name = g_path_get_basename(path->c_str());
    folder_given = g_path_is_absolute(path->c_str());
    if (folder_given) gtk_file_chooser_set_current_folder(chooser, folder);
    if (path->back() != '/') gtk_file_chooser_set_current_name(chooser, name);
  }
  if (!folder_given) gtk_file_chooser_set_current_folder(chooser, fallback_save_folder().c_str());
  // fileName is applied last, so it replaces any name taken from defaultPath.
  if (const auto& name = file_name.value(); name && !name->empty())
    gtk_file_chooser_set_current_name(chooser, name->c_str());
  show(dialog, false, std::move(reply));
}

}  // namespace

void register_dialog_services(CommandBridge& bridge) {
  bridge.add_shell_service("dialog_open_file", open_file);
  bridge.add_shell_service("dialog_open_folders", open_folders);
  bridge.add_shell_service("dialog_save_file", save_file);
}

}  // namespace marlune
