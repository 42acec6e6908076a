#include "controls/Snapshot.h"

#include <QImage>
#include <QWidget>
#include "controls/QtBridge.h"
#include "rtl/Exception.h"

namespace Controls {

QImage PaintControlToImage(TWinControl& Control) {
  QWidget* w = Control.Handle();
  QImage image(std::max(1, Control.Width()), std::max(1, Control.Height()), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  w->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
  return image;
}

void SaveControlToPng(TWinControl& Control, const Rtl::String& FileName) {
  const QImage image = PaintControlToImage(Control);
  if (!image.save(ToQtString(FileName), "PNG"))
    throw Rtl::Exception(u"Cannot write the image file " + FileName);
}

}  // namespace Controls
