#pragma once
// The Qt side of TElMemo: the document (kept for the control's whole life,
// so that it survives a re-created window), the selection while there is no
// window, and the editor widget that paints through the text painter.
#include <QObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>
#include "themed/ElMemo.h"

namespace Themed {

class TMemoEditor : public QPlainTextEdit {
public:
  TMemoEditor(TElMemo& owner, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  // A stretch of a visual line as it will be drawn (viewport coordinates).
  struct TPiece {
    int32_t X;
    int32_t Y;
    Controls::TRect Clip;
    Rtl::String Text;
    bool Selected;
  };
  void CollectLine(std::vector<TPiece>& pieces, const QTextBlock& block, const QTextLine& line, QPointF offset,
                   const QRect& area, int selStart, int selEnd) const;
  TElMemo& FOwner;
};

class TElMemoImpl : public QObject {
public:
  explicit TElMemoImpl(TElMemo& owner);
  QTextCursor Cursor() const;
  void SetCursor(const QTextCursor& cursor);
  int32_t Clamp(int32_t position) const;
  TMemoEditor* CreateEditor(QWidget* parent);
  void ApplyLook();

  TElMemo& Owner;
  QTextDocument* Doc;
  QPointer<TMemoEditor> Edit;

private:
  QTextCursor FSelection;
};

// Holds back paint requests for a window while it paints (see
// MemoPaintUnderWay); they are delivered when the outermost guard ends.
class TPaintGuard {
public:
  explicit TPaintGuard(QWidget* window);
  ~TPaintGuard();
  TPaintGuard(const TPaintGuard&) = delete;
  TPaintGuard& operator=(const TPaintGuard&) = delete;
};


}  // namespace Themed
