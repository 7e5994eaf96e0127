// Watches the X display for pixel changes, for the launch benchmark. Whenever the server
// reports damage, it reads the whole screen (shared memory) and compares it with the last
// picture; a real change prints "change <CLOCK_MONOTONIC ns> <x> <y> <width> <height>" (the
// time the damage arrived and the box holding every changed pixel). Damage alone is not enough:
// a repaint with the same pixels is not a change the user sees.
// Reads commands on stdin: "shot <path>" writes the current screen as a binary PPM and
// answers "shot"; "blur" takes the keyboard focus from every window (a focused editor's caret
// blinks for ever) and answers "blur"; end of input ends the program. Given a folder as its
// argument, it also keeps every changed screen there as <ns>.ppm, to look at frame by frame.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int64_t monotonic_ns() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Box {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width == 0; }
};

// The box holding every pixel that differs between `image` and `previous` (same layout).
Box changed_box(const XImage* image, const std::vector<char>& previous) {
  int bytes_per_pixel = image->bits_per_pixel / 8;
  int left = image->width, right = -1, top = image->height, bottom = -1;
  for (int y = 0; y < image->height; ++y) {
    const char* now = image->data + size_t(y) * image->bytes_per_line;
    const char* before = previous.data() + size_t(y) * image->bytes_per_line;
    size_t row = size_t(image->width) * bytes_per_pixel;
    if (std::memcmp(now, before, row) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    int first = 0, last = image->width - 1;
    while (std::memcmp(now + first * bytes_per_pixel, before + first * bytes_per_pixel, bytes_per_pixel) == 0) ++first;
    while (std::memcmp(now + last * bytes_per_pixel, before + last * bytes_per_pixel, bytes_per_pixel) == 0) --last;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

bool write_ppm(const XImage* image, const std::string& path) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::fprintf(out, "P6\n%d %d\n255\n", image->width, image->height);
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      unsigned long pixel = XGetPixel(const_cast<XImage*>(image), x, y);
      unsigned char rgb[3] = {static_cast<unsigned char>((pixel >> 16) & 0xff),
                              static_cast<unsigned char>((pixel >> 8) & 0xff),
                              static_cast<unsigned char>(pixel & 0xff)};
      std::fwrite(rgb, 1, 3, out);
    }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* frames = argc > 1 ? argv[1] : nullptr;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "screen_watch: no display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) || !XShmQueryExtension(display)) {
    std::fprintf(stderr, "screen_watch: the display lacks DAMAGE or MIT-SHM\n");
    return 1;
  }
  int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);

  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap,
                                  nullptr, &shm, width, height);
  shm.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * height, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(display, &shm);
  shmctl(shm.shmid, IPC_RMID, nullptr);  // freed once both sides detach

  Damage damage = XDamageCreate(display, root, XDamageReportNonEmpty);
  XShmGetImage(display, root, image, 0, 0, AllPlanes);
  size_t bytes = size_t(image->bytes_per_line) * height;
  std::vector<char> last(image->data, image->data + bytes);
  std::printf("ready\n");
  std::fflush(stdout);

  std::string command;
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    if (XPending(display) == 0 && poll(fds, 2, -1) < 0) break;
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      char buffer[512];
      ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
      if (n <= 0) break;
      command.append(buffer, size_t(n));
      for (size_t end; (end = command.find('\n')) != std::string::npos; command.erase(0, end + 1)) {
        std::string line = command.substr(0, end);
        if (line == "blur") {
          XSetInputFocus(display, None, RevertToNone, CurrentTime);
          XSync(display, False);
          std::printf("blur\n");
        } else if (line.rfind("shot ", 0) == 0) {
          XShmGetImage(display, root, image, 0, 0, AllPlanes);
          std::printf(write_ppm(image, line.substr(5)) ? "shot\n" : "shot failed\n");
        }
        std::fflush(stdout);
      }
      fds[1].revents = 0;
    }
    bool damaged = false;
    int64_t arrived = 0;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event + XDamageNotify) {
        if (!damaged) arrived = monotonic_ns();
        damaged = true;
      }
    }
    if (!damaged) continue;
    XDamageSubtract(display, damage, None, None);
    XShmGetImage(display, root, image, 0, 0, AllPlanes);
    Box box = changed_box(image, last);
    if (!box.empty()) {
      std::memcpy(last.data(), image->data, bytes);
      if (frames) write_ppm(image, std::string(frames) + "/" + std::to_string(arrived) + ".ppm");
      std::printf("change %lld %d %d %d %d\n", static_cast<long long>(arrived), box.x, box.y, box.width, box.height);
      std::fflush(stdout);
    }
  }
  XShmDetach(display, &shm);
  shmdt(shm.shmaddr);
  XCloseDisplay(display);
  return 0;
}
