// Every conversion between the control library's values and Qt's.
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cmath>
#include "controls/QtBridge.h"

namespace Controls {

// Reads the view's storage as QChars, so its code units must be 16 bits wide. The length comes
// from the view, so embedded nulls survive, and QString copies the characters, so the result may
// outlive s.
QString ToQtString(Rtl::StringView s) {
  return QString(reinterpret_cast<const QChar*>(s.data()), static_cast<qsizetype>(s.size()));
}

Rtl::String FromQtString(const QString& s) { return s.toStdU16String(); }

// Borrows the characters of s without copying: the result is valid only as long as the string
// behind s lives unchanged.
std::u16string_view ToStringView(QStringView s) { return {s.utf16(), static_cast<size_t>(s.size())}; }

// ColorToRGB comes first because a TColor may stand for a system colour, which has no channels to
// split until it is resolved. The QColor is opaque.
QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(Rtl::GetRValue(rgb), Rtl::GetGValue(rgb), Rtl::GetBValue(rgb));
}

// Alpha is dropped: a translucent colour comes back as its plain red, green and blue.
TColor FromQColor(const QColor& color) {
  return Rtl::RGB(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                  static_cast<uint8_t>(color.blue()));
}

// Passes width and height, not the corners: TRect's Right and Bottom are exclusive, while
// QRect::right() is the last column inside. Left 10 and Right 30 give width 20 and a right() of
// 29.
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }
QPoint ToQPoint(const TPoint& p) { return QPoint(p.X, p.Y); }
TPoint FromQPoint(const QPoint& p) { return Point(p.x(), p.y()); }

QFont ToQFont(const TFont& font) {
  QFont f(ToQtString(font.Name()));
  // The sign of Height is dropped, so -13 and 13 both give 13 pixels. Zero becomes 1 because Qt
  // refuses a pixel size that is not positive.
  const int32_t px = std::abs(font.Height());
  f.setPixelSize(px > 0 ? px : 1);
  f.setBold((font.Style() & fsBold) != 0);
  f.setItalic((font.Style() & fsItalic) != 0);
  f.setUnderline((font.Style() & fsUnderline) != 0);
  f.setStrikeOut((font.Style() & fsStrikeOut) != 0);
  return f;
}

Qt::CursorShape ToCursorShape(TCursor cursor) {
  switch (cursor) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragCopyCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crSQLWait: return Qt::WaitCursor;
    case crNo: return Qt::ForbiddenCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

Qt::CursorShape HCursorToShape(HCURSOR cursor) {
  // The handle is the number of a Qt shape. Bitmap and custom cursors are numbered above
  // LastCursor, so they end as the arrow too.
  if (cursor < 0 || cursor > Qt::LastCursor) return Qt::ArrowCursor;
  return static_cast<Qt::CursorShape>(cursor);
}

intptr_t MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  intptr_t k = 0;
  if (buttons & Qt::LeftButton) k |= MK_LBUTTON;
  if (buttons & Qt::RightButton) k |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) k |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) k |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) k |= MK_CONTROL;
  if (modifiers & Qt::AltModifier) k |= MK_ALT;
  return k;
}

// Returns 0 for other buttons and other event types. Rows are buttons, columns are press, release
// and double click: a right button release reads table[1][1], WM_RBUTTONUP.
uint32_t MouseMessage(QEvent::Type type, Qt::MouseButton button) {
  const int col = button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : button == Qt::MiddleButton ? 2 : -1;
  if (col < 0) return 0;
  static const uint32_t table[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                       {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                       {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
  switch (type) {
    case QEvent::MouseButtonPress: return table[col][0];
    case QEvent::MouseButtonRelease: return table[col][1];
    case QEvent::MouseButtonDblClick: return table[col][2];
    default: return 0;
  }
}

// False when no application object exists, since casting null yields null. A QApplication is also
// a QGuiApplication, so this holds whenever HasWidgetApplication does.
bool HasGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
bool HasWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace Controls
