#pragma once
// A rich edit's character format record as a Qt text format, for the
// editors built on a QTextDocument.
#include <QTextCharFormat>
#include "controls/RichEdit.h"

namespace Controls {

// The record's properties as a Qt format (automatic colours set none).
QTextCharFormat ToQTextFormat(const CHARFORMAT2W& format);

}  // namespace Controls
