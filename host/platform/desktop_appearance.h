#pragma once
// The desktop's light or dark preference, as the settings portal tells it
// (org.freedesktop.appearance color-scheme), read at start and followed while the program runs.

#include <gio/gio.h>

#include <functional>
#include <optional>

namespace marlune {

enum class ColorScheme { no_preference, dark, light };

/// The scheme in a portal answer or change signal. The value may arrive wrapped in one or more
/// variants (the older Read method wraps it twice); anything but a known uint32 is nothing.
std::optional<ColorScheme> color_scheme_of(GVariant* value);

/// Asks the session bus's settings portal for the colour scheme and calls `apply` with it,
/// then again on every change the portal announces. Without a portal nothing is called.
/// Lives as long as the program.
void follow_desktop_color_scheme(std::function<void(ColorScheme)> apply);

}  // namespace marlune
