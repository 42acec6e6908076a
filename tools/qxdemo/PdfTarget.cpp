/*
 * Asks for the PDF's name in a save dialog and returns the cleaned path, or nothing.
 */
#include "PdfTarget.h"

#include <QDir>
#include <QFileDialog>

#include "controls/Controls.h"
#include "controls/QtHost.h"

namespace QxDemo {

std::optional<Rtl::String> AskPdfFileName(Controls::TWinControl& parent, const Rtl::String& folder,
                                          const Rtl::String& defaultName) {
  QFileDialog dialog(QtHost::WidgetOf(parent)->window(), QStringLiteral("Print the notes to PDF"),
                     QtHost::ToQString(folder), QStringLiteral("PDF files (*.pdf)"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // Save mode makes Qt ask before an existing file is replaced.
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets this one, so "notes" becomes "notes.pdf".
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  dialog.selectFile(QtHost::ToQString(defaultName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QtHost::FromQString(QDir::cleanPath(dialog.selectedFiles().front()));
}

}  // namespace QxDemo
