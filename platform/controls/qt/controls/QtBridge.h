#pragma once
// Conversions between the control library's values and Qt's, for the Qt
// side of the platform only (package code never includes this header).
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>
#include <string_view>
#include "controls/Controls.h"
#include "controls/Forms.h"

class QWidget;

namespace Controls {

QString ToQtString(Rtl::StringView s);
Rtl::String FromQtString(const QString& s);
// The units of a Qt string, valid while it lives unchanged.
std::u16string_view ToStringView(QStringView s);
QColor ToQColor(TColor color);  // system colours resolved first
TColor FromQColor(const QColor& color);
QRect ToQRect(const TRect& r);
TRect FromQRect(const QRect& r);
QPoint ToQPoint(const TPoint& p);
TPoint FromQPoint(const QPoint& p);
QFont ToQFont(const TFont& font);
Qt::CursorShape ToCursorShape(TCursor cursor);
Qt::CursorShape HCursorToShape(HCURSOR cursor);
// The MK_ flags of a mouse message from Qt's button and modifier state.
intptr_t MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The mouse message of a press, release or double click of button; 0 if none.
uint32_t MouseMessage(QEvent::Type type, Qt::MouseButton button);

bool HasGuiApplication();
bool HasWidgetApplication();

// The control whose window (or input widget) w is, or null.
TWinControl* ControlOfWidget(const QWidget* w);
// The window of a control, made now if it has none (needs a QApplication).
// The control deletes it when its window is destroyed or re-created.
QWidget* WidgetOf(TWinControl& control);
// The window of a control, or null while it has none.
QWidget* AllocatedWidgetOf(const TWinControl& control);

// The control whose WM_SETCURSOR is being handled receives SetCursor.
void SetCursorTarget(QWidget* w);
QWidget* CursorTarget();
// Remembers where the pointer was last seen (screen coordinates).
void NoteCursorPos(const QPoint& globalPos);

}  // namespace Controls
