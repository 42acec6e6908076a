#pragma once
// TDocumentStrings: the paragraphs of a control's document editor (the rich
// edit's, the memo's) as a string list.
#include <cstdint>
#include "rtl/StringList.h"

namespace Controls {

class TDocumentEditor;

class TDocumentStrings : public Rtl::TStrings {
public:
  int32_t Count() const override;
  Rtl::String Get(int32_t index) const override;
  void Put(int32_t index, const Rtl::String& s) override;
  // A document keeps no objects with its lines.
  void* GetObject(int32_t) const override { return nullptr; }
  void PutObject(int32_t, void*) override {}
  void Insert(int32_t index, const Rtl::String& s) override;
  void Delete(int32_t index) override;

protected:
  // The editor belongs to the control and outlives the list.
  explicit TDocumentStrings(TDocumentEditor& editor) : FEditor(editor) {}

private:
  TDocumentEditor& FEditor;
};

}  // namespace Controls
