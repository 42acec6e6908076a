#pragma once
// The editor widget of a document editor (a QTextEdit or a QPlainTextEdit).
#include <QAbstractScrollArea>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <functional>
#include <memory>
#include <utility>

namespace Controls {

// The editor widget of a document editor, seen through the operations the
// editor needs; both of Qt's text editors offer them under the same names.
class TEditorWidget {
public:
  virtual ~TEditorWidget() = default;
  // Null once the widget is gone.
  virtual QAbstractScrollArea* Widget() const = 0;
  virtual QTextCursor TextCursor() const = 0;
  virtual void SetTextCursor(const QTextCursor& cursor) = 0;
  virtual void SetDocument(QTextDocument* doc) = 0;
  virtual void SetReadOnly(bool on) = 0;
  // Lines wrap at the widget's width, or never.
  virtual void SetWrap(bool on) = 0;
  virtual bool Wraps() const = 0;
  virtual QTextOption::WrapMode WordWrapMode() const = 0;
  virtual QRect CursorRect(const QTextCursor& cursor) const = 0;
  virtual void EnsureCursorVisible() = 0;
  // Calls back while both the widget and context live.
  virtual void OnCursorMoved(QObject* context, std::function<void()> call) = 0;
  virtual void OnSelectionChanged(QObject* context, std::function<void()> call) = 0;
};

template <typename Edit>
class TEditorWidgetOf final : public TEditorWidget {
public:
  explicit TEditorWidgetOf(Edit* edit) : FEdit(edit) {}
  QAbstractScrollArea* Widget() const override { return FEdit.data(); }
  QTextCursor TextCursor() const override { return FEdit->textCursor(); }
  void SetTextCursor(const QTextCursor& cursor) override { FEdit->setTextCursor(cursor); }
  void SetDocument(QTextDocument* doc) override { FEdit->setDocument(doc); }
  void SetReadOnly(bool on) override {
    FEdit->setReadOnly(on);
    // Read-only still has a caret: a reader moves and selects with the keys.
    if (on) FEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  }
  void SetWrap(bool on) override { FEdit->setLineWrapMode(on ? Edit::WidgetWidth : Edit::NoWrap); }
  bool Wraps() const override { return FEdit->lineWrapMode() != Edit::NoWrap; }
  QTextOption::WrapMode WordWrapMode() const override { return FEdit->wordWrapMode(); }
  QRect CursorRect(const QTextCursor& cursor) const override { return FEdit->cursorRect(cursor); }
  void EnsureCursorVisible() override { FEdit->ensureCursorVisible(); }
  void OnCursorMoved(QObject* context, std::function<void()> call) override {
    QObject::connect(FEdit.data(), &Edit::cursorPositionChanged, context, std::move(call));
  }
  void OnSelectionChanged(QObject* context, std::function<void()> call) override {
    QObject::connect(FEdit.data(), &Edit::selectionChanged, context, std::move(call));
  }

private:
  QPointer<Edit> FEdit;
};

template <typename Edit>
std::unique_ptr<TEditorWidget> EditorWidgetOf(Edit* edit) {
  return std::make_unique<TEditorWidgetOf<Edit>>(edit);
}

}  // namespace Controls
