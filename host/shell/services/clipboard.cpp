#include "shell/services/clipboard.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/rgba_image.h"
#include "shell/services/service_args.h"
#include "text/clipboard_markup.h"

namespace marlune {
namespace {

using Reply = std::function<void(Result<Json>)>;

GtkClipboard* clipboard() { return gtk_clipboard_get_for_display(gdk_display_get_default(), GDK_SELECTION_CLIPBOARD); }

// Lets a clipboard manager keep the content after the program has ended.
void keep_after_exit(GtkClipboard* board) { gtk_clipboard_set_can_store(board, nullptr, 0); }

void write_text(const Json& args, const std::string&, Reply reply) {
  auto text = string_arg(args, "clipboard_write_text", "text");
  if (!text) return reply(error(text.error()));
  gtk_clipboard_set_text(clipboard(), text.value().data(), static_cast<gint>(text.value().size()));
  keep_after_exit(clipboard());
  reply(Json(nullptr));
}

void text_received_cb(GtkClipboard*, const gchar* text, gpointer data) {
  auto* reply = static_cast<Reply*>(data);
  (*reply)(text ? Json(text) : Json(nullptr));
  delete reply;
}

// The owner may be another program, so the answer comes back asynchronously; null when
// the clipboard holds no text.
void read_text(const Json&, const std::string&, Reply reply) {
  gtk_clipboard_request_text(clipboard(), text_received_cb, new Reply(std::move(reply)));
}

void image_received_cb(GtkClipboard*, GdkPixbuf* pixbuf, gpointer data) {
  std::unique_ptr<Reply> reply(static_cast<Reply*>(data));
  if (!pixbuf) return (*reply)(Json(nullptr));
  g_autofree gchar* png = nullptr;
  gsize size = 0;
  g_autoptr(GError) failure = nullptr;
  if (!gdk_pixbuf_save_to_buffer(pixbuf, &png, &size, "png", &failure, nullptr)) {
    return (*reply)(error(std::string("clipboard_read_image: ") + (failure ? failure->message : "no PNG")));
  }
  g_autofree gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(png), size);
  (*reply)(Json(std::string(base64)));
}

// The clipboard's image as Base64 PNG, or null when it holds none (a pasted screenshot:
// the web view's paste event carries no image from the desktop clipboard).
void read_image(const Json&, const std::string&, Reply reply) {
  gtk_clipboard_request_image(clipboard(), image_received_cb, new Reply(std::move(reply)));
}

// What a markup request has received so far; it asks for the plain text second.
struct MarkupRead {
  Reply reply;
  Json html;
};

void markup_text_received_cb(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<MarkupRead> read(static_cast<MarkupRead*>(data));
  read->reply(Json{{"html", std::move(read->html)}, {"text", text ? Json(text) : Json(nullptr)}});
}

void markup_received_cb(GtkClipboard* board, GtkSelectionData* selection, gpointer data) {
  auto* read = static_cast<MarkupRead*>(data);
  const gint length = selection ? gtk_selection_data_get_length(selection) : -1;
  if (length >= 0) {
    const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(selection));
    auto markup = clipboard_markup_text(std::string_view(bytes ? bytes : "", static_cast<std::size_t>(length)));
    if (markup) read->html = Json(std::move(*markup));
  }
  gtk_clipboard_request_text(board, markup_text_received_cb, read);
}

// The clipboard's "text/html" exactly as its owner offers it, with its plain text:
// { html, text }, each null when the clipboard has none (or markup in no known encoding).
// The web view's own paste data hands markup over only after re-rendering it with every
// style written out, seconds for a large web page, during which the page is frozen.
void read_html(const Json&, const std::string&, Reply reply) {
  auto* read = new MarkupRead{std::move(reply), Json(nullptr)};
  gtk_clipboard_request_contents(clipboard(), gdk_atom_intern_static_string("text/html"), markup_received_cb, read);
}

// width, height, and the pixels as Base64 RGBA, four bytes a pixel, rows top to bottom.
void write_image(const Json& args, const std::string&, Reply reply) {
  auto width = integer_arg(args, "clipboard_write_image", "width");
  if (!width) return reply(error(width.error()));
  auto height = integer_arg(args, "clipboard_write_image", "height");
  if (!height) return reply(error(height.error()));
  auto rgba = string_arg(args, "clipboard_write_image", "rgba");
  if (!rgba) return reply(error(rgba.error()));
  auto image = decode_rgba_image(width.value(), height.value(), rgba.value());
  if (!image) return reply(error("clipboard_write_image: " + image.error()));

  auto& pixels = image.value().pixels;
  g_autoptr(GBytes) bytes = g_bytes_new(pixels.data(), pixels.size());
  g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, image.value().width,
                                                         image.value().height, image.value().width * 4);
  gtk_clipboard_set_image(clipboard(), pixbuf);
  keep_after_exit(clipboard());
  reply(Json(nullptr));
}

// HTML with a plain-text form, offered under the HTML target and every text target.
struct HtmlContent {
  std::string html;
  std::string text;
};

void html_get_cb(GtkClipboard*, GtkSelectionData* selection, guint info, gpointer data) {
  const auto* content = static_cast<const HtmlContent*>(data);
  if (info == 0) {
    gtk_selection_data_set(selection, gdk_atom_intern_static_string("text/html"), 8,
                           reinterpret_cast<const guchar*>(content->html.data()), static_cast<gint>(content->html.size()));
  } else {
    gtk_selection_data_set_text(selection, content->text.data(), static_cast<gint>(content->text.size()));
  }
}

void html_clear_cb(GtkClipboard*, gpointer data) { delete static_cast<HtmlContent*>(data); }

// html, text: one clipboard item in two forms ("text/html" and plain text).
void write_html(const Json& args, const std::string&, Reply reply) {
  auto html = string_arg(args, "clipboard_write_html", "html");
  if (!html) return reply(error(html.error()));
  auto text = string_arg(args, "clipboard_write_html", "text");
  if (!text) return reply(error(text.error()));

  g_autoptr(GtkTargetList) list = gtk_target_list_new(nullptr, 0);
  gtk_target_list_add(list, gdk_atom_intern_static_string("text/html"), 0, 0);
  gtk_target_list_add_text_targets(list, 1);
  gint count = 0;
  GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
  auto* content = new HtmlContent{std::move(html.value()), std::move(text.value())};
  gboolean set = gtk_clipboard_set_with_data(clipboard(), targets, static_cast<guint>(count), html_get_cb, html_clear_cb, content);
  gtk_target_table_free(targets, count);
  if (!set) {
    delete content;
    return reply(error("clipboard_write_html: the clipboard refused the content"));
  }
  keep_after_exit(clipboard());
  reply(Json(nullptr));
}

}  // namespace

void register_clipboard_services(CommandBridge& bridge) {
  bridge.add_shell_service("clipboard_write_text", write_text);
  bridge.add_shell_service("clipboard_read_text", read_text);
  bridge.add_shell_service("clipboard_write_image", write_image);
  bridge.add_shell_service("clipboard_read_image", read_image);
  bridge.add_shell_service("clipboard_write_html", write_html);
  bridge.add_shell_service("clipboard_read_html", read_html);
}

}  // namespace marlune
