/*
 * Keeps the program's windows in a label-keyed map for the main thread, and a locked set of live
 * labels for other threads. register_window fills both and then runs the observers, and each
 * window's destroy signal removes it from both.
 */
#include "shell/window_registry.h"

#include <map>
#include <set>
#include <vector>

#include "core/locked.h"

namespace marlune {
namespace {

std::map<std::string, HostWindow>& windows() {
  static std::map<std::string, HostWindow> registry;
  return registry;
}

Locked<std::set<std::string>>& alive() {
  static Locked<std::set<std::string>> labels;
  return labels;
}

std::vector<std::function<void(HostWindow&)>>& observers() {
  static std::vector<std::function<void(HostWindow&)>> list;
  return list;
}

void forget_cb(GtkWidget*, gpointer data) {
  auto* label = static_cast<std::string*>(data);
  windows().erase(*label);
  alive().with([&](auto& labels) { labels.erase(*label); });
  // The label was copied onto the heap for this handler in register_window, and it is freed only
  // here.
  delete label;
}

}  // namespace

void register_window(const std::string& label, GtkWindow* window, WebKitWebView* view) {
  windows()[label] = HostWindow{label, window, view};
  alive().with([&](auto& labels) { labels.insert(label); });
  g_signal_connect(window, "destroy", G_CALLBACK(forget_cb), new std::string(label));
  // Observers receive the map entry itself, which keeps its address until the window is destroyed.
  for (auto& observer : observers()) observer(windows()[label]);
}

void on_window_registered(std::function<void(HostWindow&)> observer) {
  observers().push_back(std::move(observer));
}

HostWindow* find_window(const std::string& label) {
  auto it = windows().find(label);
  return it == windows().end() ? nullptr : &it->second;
}

void for_each_window(const std::function<void(HostWindow&)>& visit) {
  for (auto& [label, window] : windows()) visit(window);
}

bool window_alive(const std::string& label) {
  return alive().with([&](auto& labels) { return labels.count(label) > 0; });
}

}  // namespace marlune
