// The screen-capture library, libkvriscreencap.so (the program's "kvriScreenCap.dll"): one
// export, InternalScreenCapture(window, file name), that saves a PNG picture of an X window.
// Window 0 is the whole screen. An empty file name saves a dated file in the user's pictures
// folder, or in the home folder when there is none. The file is written beside its final name
// and renamed into place, so an interrupted capture never leaves half a picture behind.
// Answers 1 when the picture was saved, 0 otherwise (no X display, a window that is gone, a
// folder that cannot be written).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#define SCREENCAP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex errorLock;
bool xError = false;

int NoteError(Display*, XErrorEvent*) {
  xError = true;
  return 0;
}

void PutBE32(std::string& Out, std::uint32_t Value) {
  for (int shift = 24; shift >= 0; shift -= 8) Out += static_cast<char>((Value >> shift) & 0xFF);
}

void PutChunk(std::string& Out, const char* Type, const std::string& Data) {
  PutBE32(Out, static_cast<std::uint32_t>(Data.size()));
  std::string body(Type, 4);
  body += Data;
  Out += body;
  PutBE32(Out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// An 8-bit RGB PNG of Width x Height pixels, rows top to bottom, three bytes a pixel.
bool EncodePNG(int Width, int Height, const std::vector<unsigned char>& RGB, std::string& Out) {
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<size_t>(Height) * (static_cast<size_t>(Width) * 3 + 1));
  for (int y = 0; y < Height; ++y) {
    raw.push_back(0);  // no filter
    const auto row = RGB.begin() + static_cast<std::ptrdiff_t>(y) * Width * 3;
    raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(Width) * 3);
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return false;
  packed.resize(size);
  std::string header;
  PutBE32(header, static_cast<std::uint32_t>(Width));
  PutBE32(header, static_cast<std::uint32_t>(Height));
  header += static_cast<char>(8);  // bit depth
  header += static_cast<char>(2);  // colour type RGB
  header += std::string(3, '\0');  // compression, filter, interlace
  Out.assign("\x89PNG\r\n\x1a\n", 8);
  PutChunk(Out, "IHDR", header);
  PutChunk(Out, "IDAT", packed);
  PutChunk(Out, "IEND", std::string());
  return true;
}

int MaskShift(unsigned long Mask) {
  int shift = 0;
  while (Mask && !(Mask & 1)) {
    Mask >>= 1;
    ++shift;
  }
  return shift;
}

unsigned char Channel(unsigned long Pixel, unsigned long Mask) {
  if (!Mask) return 0;
  const unsigned long value = (Pixel & Mask) >> MaskShift(Mask);
  const unsigned long max = Mask >> MaskShift(Mask);
  return static_cast<unsigned char>(max ? value * 255 / max : 0);
}

// The window's picture as RGB rows; false when it cannot be read.
bool GrabWindow(std::uint32_t Window, int& Width, int& Height, std::vector<unsigned char>& RGB) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  // A server that goes away must not end the program, as Xlib would by default.
  bool gone = false;
  XSetIOErrorExitHandler(display, [](Display*, void* Flag) { *static_cast<bool*>(Flag) = true; }, &gone);
  std::lock_guard<std::mutex> guard(errorLock);
  xError = false;
  XErrorHandler old = XSetErrorHandler(NoteError);
  const ::Window target = Window ? static_cast<::Window>(Window) : DefaultRootWindow(display);
  XWindowAttributes attributes{};
  bool ok = XGetWindowAttributes(display, target, &attributes) && !xError && attributes.width > 0 &&
            attributes.height > 0;
  XImage* image = nullptr;
  if (ok) {
    image = XGetImage(display, target, 0, 0, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    XSync(display, False);
    ok = image && !xError && !gone;
  }
  if (ok) {
    Width = image->width;
    Height = image->height;
    RGB.resize(static_cast<size_t>(Width) * Height * 3);
    size_t at = 0;
    for (int y = 0; y < Height; ++y)
      for (int x = 0; x < Width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        RGB[at++] = Channel(pixel, image->red_mask);
        RGB[at++] = Channel(pixel, image->green_mask);
        RGB[at++] = Channel(pixel, image->blue_mask);
      }
  }
  if (image) XDestroyImage(image);
  if (!gone) XSync(display, False);
  XSetErrorHandler(old);
  // The connection of a server that is gone is left as it is.
  if (!gone) XCloseDisplay(display);
  return ok && !gone;
}

bool IsFolder(const std::string& Path) {
  struct stat st {};
  return !Path.empty() && stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& Path) {
  struct stat st {};
  return stat(Path.c_str(), &st) == 0;
}

// The pictures folder of the user's desktop ("XDG_PICTURES_DIR" of user-dirs.dirs), else home.
std::string PicturesFolder() {
  const char* home = std::getenv("HOME");
  const std::string homeDir = home ? home : "";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::string configDir = config && *config ? config : homeDir + "/.config";
  std::ifstream in(configDir + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=";
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.compare(0, 5, "$HOME") == 0) value = homeDir + value.substr(5);
    if (IsFolder(value)) return value;
  }
  return IsFolder(homeDir) ? homeDir : std::string();
}

std::string DatedFileName() {
  const std::string folder = PicturesFolder();
  if (folder.empty()) return {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "Screen capture %Y-%m-%d %H-%M-%S", &local);
  std::string name = folder + "/" + stamp + ".png";
  for (int n = 2; Exists(name) && n < 1000; ++n) name = folder + "/" + stamp + " (" + std::to_string(n) + ").png";
  return Exists(name) ? std::string() : name;
}

bool WriteFileInPlace(const std::string& Name, const std::string& Bytes) {
  const std::string temp = Name + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    out.flush();
    if (!out) {
      out.close();
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), Name.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

SCREENCAP_EXPORT std::int32_t InternalScreenCapture(std::uint32_t Window, const char* FileName) {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  if (!GrabWindow(Window, width, height, rgb)) return 0;
  std::string png;
  if (!EncodePNG(width, height, rgb, png)) return 0;
  const std::string name = FileName && *FileName ? std::string(FileName) : DatedFileName();
  if (name.empty()) return 0;
  return WriteFileInPlace(name, png) ? 1 : 0;
}
