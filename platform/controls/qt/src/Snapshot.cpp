/*
 * Renders a control through its Qt widget into an image, then hands it back as a bitmap or writes
 * it as PNG. Encoding finishes in memory before the target is touched, so a failed encoding leaves
 * an existing file alone. The kind of target then picks the way out: directories are refused,
 * devices and FIFOs are written directly, and everything else goes through TSafeFile.
 */
#include "controls/Snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <cerrno>
#include <cstring>

#include "controls/QtBridge.h"
#include "controls/QtImage.h"
#include "rtl/Exception.h"
#include "rtl/SafeFile.h"

namespace Controls {

namespace {

[[noreturn]] void RaiseImage(const Rtl::String& FileName, const Rtl::String& why) {
  throw Rtl::Exception(u"Cannot write the image file \"" + FileName + u"\": " + why);
}

[[noreturn]] void RaiseImage(const Rtl::String& FileName, int error) {
  RaiseImage(FileName, Rtl::FromUtf8(std::strerror(error)));
}

// The reason at the end of a platform file error ("... "<name>": <reason>").
Rtl::String ReasonOf(const Rtl::String& message) {
  // For a message ending in `"a.png": Disk full` this skips the three characters of the mark and
  // leaves `Disk full`. Searching from the end keeps a file name that contains the same mark from
  // cutting too early.
  const size_t at = message.rfind(u"\": ");
  return at == Rtl::String::npos ? message : message.substr(at + 3);
}

void WriteAll(int fd, const QByteArray& bytes, const Rtl::String& FileName) {
  const char* p = bytes.constData();
  size_t left = static_cast<size_t>(bytes.size());
  while (left > 0) {
    // write may accept fewer bytes than offered, so the loop advances by what was taken. An
    // interrupted call is simply repeated.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseImage(FileName, errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace

QImage PaintControlToImage(TWinControl& Control) {
  QWidget* w = WidgetOf(Control);
  // A QImage with a zero side is null and cannot be painted on, hence at least 1 by 1.
  QImage image(std::max(1, Control.Width()), std::max(1, Control.Height()), QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels; the fill also shows through wherever the widget
  // paints nothing.
  image.fill(Qt::white);
  w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return image;
}

void SaveImageToPng(const QImage& Image, const Rtl::String& FileName) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly) || !Image.save(&buffer, "PNG"))
    RaiseImage(FileName, u"the image could not be encoded");
  const std::string name = Rtl::ToUtf8(FileName);
  struct stat st {};
  // stat follows links, so a link is judged by its target. If stat fails, the path counts as
  // absent and TSafeFile reports the real obstacle.
  const bool exists = ::stat(name.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) RaiseImage(FileName, EISDIR);
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or FIFO takes the bytes as they come; it cannot be replaced.
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) RaiseImage(FileName, errno);
    try {
      WriteAll(fd, bytes, FileName);
    } catch (...) {
      ::close(fd);
      throw;
    }
    // close can report a write error that was delayed until now.
    if (::close(fd) != 0) RaiseImage(FileName, errno);
    return;
  }
  // A file appears whole or not at all, never written through a link.
  try {
    Rtl::TSafeFile file(FileName);
    file.Write(bytes.constData(), static_cast<size_t>(bytes.size()));
    file.Commit();
  } catch (const Rtl::EStreamError& e) {
    // Just the reason is kept, as RaiseImage adds the file name itself.
    RaiseImage(FileName, ReasonOf(e.Message()));
  }
}

TBitmap PaintControlToBitmap(TWinControl& Control) { return BitmapFromImage(PaintControlToImage(Control)); }

void SaveControlToPng(TWinControl& Control, const Rtl::String& FileName) {
  SaveImageToPng(PaintControlToImage(Control), FileName);
}

}  // namespace Controls
