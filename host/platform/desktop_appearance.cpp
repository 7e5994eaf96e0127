/*
 * Follows the portal's color-scheme setting through GLib's asynchronous callbacks.
 * follow_desktop_color_scheme allocates a Follower and asks for the session bus. on_bus subscribes
 * to SettingChanged and then asks ReadOne; on_read asks Read instead when the portal does not know
 * ReadOne. The signal handler and the read answer both pass through deliver, which calls apply
 * only for values color_scheme_of recognises. The changed_before_answer flag, set by the signal,
 * keeps a late read answer from overriding a newer value.
 */
#include "platform/desktop_appearance.h"

#include <memory>

namespace marlune {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";

struct Follower {
  std::function<void(ColorScheme)> apply;
  GDBusConnection* bus = nullptr;
  // Set by any color-scheme signal and never reset; once it is set, read answers are dropped.
  bool changed_before_answer = false;
};

void deliver(Follower& follower, GVariant* value) {
  if (auto scheme = color_scheme_of(value)) follower.apply(*scheme);
}

void on_setting_changed(GDBusConnection*, const char*, const char*, const char*, const char*, GVariant* parameters,
                        gpointer data) {
  auto& follower = *static_cast<Follower*>(data);
  const char* ns = nullptr;
  const char* key = nullptr;
  GVariant* value = nullptr;
  // The two "&s" strings are borrowed from parameters, while "v" returns a new reference, released
  // below for every namespace.
  g_variant_get(parameters, "(&s&sv)", &ns, &key, &value);
  // The subscription already filters the namespace by its first argument; the key still has to be
  // checked.
  if (g_strcmp0(ns, kNamespace) == 0 && g_strcmp0(key, kKey) == 0) {
    follower.changed_before_answer = true;
    deliver(follower, value);
  }
  g_variant_unref(value);
}

void read_scheme(Follower* follower, const char* method);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  auto* follower = static_cast<Follower*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    // Portals before version 2 have only Read; anything else means no preference to follow.
    bool unknown_method = g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD);
    g_error_free(error);
    // The retry goes out with the same follower, so the flag and the callback carry over.
    if (unknown_method) read_scheme(follower, "Read");
    return;
  }
  // A change announced while the question was under way is newer than this answer.
  if (!follower->changed_before_answer) {
    // The child of "(v)" is still wrapped; color_scheme_of unwraps it.
    GVariant* value = g_variant_get_child_value(reply, 0);
    deliver(*follower, value);
    g_variant_unref(value);
  }
  g_variant_unref(reply);
}

void read_scheme(Follower* follower, const char* method) {
  // Times out after 5000 ms; a reply that is not "(v)" arrives as an error.
  g_dbus_connection_call(follower->bus, kPortalName, kPortalPath, kSettings, method,
                         g_variant_new("(ss)", kNamespace, kKey), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000,
                         nullptr, on_read, follower);
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  auto* follower = static_cast<Follower*>(data);
  GError* error = nullptr;
  follower->bus = g_bus_get_finish(result, &error);
  // Without a session bus the follower stays allocated but apply is never called.
  if (!follower->bus) {
    g_error_free(error);
    return;
  }
  // Subscribing before the read means a change that lands during the read is not lost.
  g_dbus_connection_signal_subscribe(follower->bus, kPortalName, kSettings, "SettingChanged", kPortalPath, kNamespace,
                                     G_DBUS_SIGNAL_FLAGS_NONE, on_setting_changed, follower, nullptr);
  read_scheme(follower, "ReadOne");
}

}  // namespace

std::optional<ColorScheme> color_scheme_of(GVariant* value) {
  // Takes its own reference so the loop can unref every level alike; the caller's reference is
  // left alone.
  GVariant* inner = value ? g_variant_ref(value) : nullptr;
  // For "<<uint32 2>>" the loop runs twice, reaches uint32 2 and maps it to light.
  while (inner && g_variant_is_of_type(inner, G_VARIANT_TYPE_VARIANT)) {
    GVariant* next = g_variant_get_variant(inner);
    g_variant_unref(inner);
    inner = next;
  }
  if (!inner) return std::nullopt;
  std::optional<ColorScheme> scheme;
  // Any other type, or a number outside 0 to 2, gives nothing.
  if (g_variant_is_of_type(inner, G_VARIANT_TYPE_UINT32)) {
    switch (g_variant_get_uint32(inner)) {
      case 0: scheme = ColorScheme::no_preference; break;
      case 1: scheme = ColorScheme::dark; break;
      case 2: scheme = ColorScheme::light; break;
      default: break;
    }
  }
  g_variant_unref(inner);
  return scheme;
}

void follow_desktop_color_scheme(std::function<void(ColorScheme)> apply) {
  // Kept for the life of the program: the subscription calls back into it.
  auto* follower = new Follower{std::move(apply)};
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, follower);
}

}  // namespace marlune
