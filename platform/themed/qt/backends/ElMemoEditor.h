#pragma once
// The memo's editor widget: a plain-text editor over the memo's document
// whose visible lines are drawn through the memo's text painter.
#include <QPlainTextEdit>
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

}  // namespace Themed
