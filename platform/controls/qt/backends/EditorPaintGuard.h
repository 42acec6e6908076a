#pragma once
// The guard that keeps an editor's paint from being entered again.
class QWidget;

namespace Controls {

// Holds back paint requests for a window while its editor paints through
// code that may let the application process its messages: a paint of the
// same window started from there would paint into the paint under way.
// They are delivered when the outermost guard ends.
class TEditorPaintGuard {
public:
  explicit TEditorPaintGuard(QWidget* window);
  ~TEditorPaintGuard();
  TEditorPaintGuard(const TEditorPaintGuard&) = delete;
  TEditorPaintGuard& operator=(const TEditorPaintGuard&) = delete;
  // True while a guard is in place anywhere in the application.
  static bool UnderWay();
};

}  // namespace Controls
