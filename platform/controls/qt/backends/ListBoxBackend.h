#pragma once
// The backend of TCustomListBox: a widget that paints the visible items
// through the control and carries a vertical scroll bar.
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include "controls/QtHostBackend.h"
#include "controls/ListBox.h"

namespace Controls {

class TListBoxBackend : public TWinControlBackend {
public:
  explicit TListBoxBackend(TCustomListBox& control) : TWinControlBackend(control), FList(control) {}
  // Brings the scroll bar and the items shown up to date.
  void Updated();

protected:
  QWidget* CreateWidget(QWidget* parent) override;

private:
  TCustomListBox& FList;
};

class TListBoxWidget : public QWidget {
public:
  TListBoxWidget(TCustomListBox* control, QWidget* parent);
  // Matches the scroll bar to the count, the view and the top index.
  void SyncScrollBar();
  static constexpr int ScrollBarWidth = 16;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  TCustomListBox* FControl;
  QScrollBar* FScrollBar;
  bool FSyncing = false;
};

}  // namespace Controls
