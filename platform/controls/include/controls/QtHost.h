#pragma once
// For Qt host programs: a control of these libraries as an ordinary QWidget
// that sits in the host's own layouts and splitters, and the QWidget of a
// windowed control for hosts that need to reach Qt directly.
//
// This header and controls/QtHostBackend.h (a backend for a control kind of
// the host's own) are the public headers that name Qt types. A program that
// includes them links Qt6::Widgets itself (find_package(QXComponents)
// provides it).
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>
#include "controls/Controls.h"

class QResizeEvent;

namespace QtHost {

class THostSurface;

// A QWidget that holds one control and is filled by it: the host's layout
// or splitter decides the widget's size, the control's bounds follow it, and
// the control's own aligned children are laid out inside as usual. The
// control's window is made at once, so a QApplication must be running.
class TControlHost : public QWidget {
public:
  // The control stays with its owner; if it is freed first the widget
  // becomes empty, and if the widget goes first the control loses its
  // window (and its parent) but lives on.
  explicit TControlHost(Controls::TControl& control, QWidget* parent = nullptr);
  // The widget owns the control and frees it with itself; an owner the
  // control had lets it go.
  explicit TControlHost(std::unique_ptr<Controls::TControl> control, QWidget* parent = nullptr);
  ~TControlHost() override;
  TControlHost(const TControlHost&) = delete;
  TControlHost& operator=(const TControlHost&) = delete;

  // The control shown, or null once it was freed or moved elsewhere.
  Controls::TControl* Control() const;

  // The control's size when it was placed, for the host's layout.
  QSize sizeHint() const override;
  // The control's minimum constraints, where it has any.
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void Place(Controls::TControl& control);
  std::unique_ptr<THostSurface> FSurface;
  std::unique_ptr<Controls::TControl> FOwned;
  QSize FPlacedSize;
};

// The QWidget of a windowed control, made now if the control has none (a
// QApplication must be running). It belongs to the control: the control
// deletes it when its window is destroyed or re-created, so a host should
// not keep it beyond the change it makes.
QWidget* WidgetOf(Controls::TWinControl& control);

// The libraries' strings (UTF-16) as Qt's, and back, for a host's own widgets.
QString ToQString(Rtl::StringView s);
Rtl::String FromQString(const QString& s);

}  // namespace QtHost
