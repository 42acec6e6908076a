#pragma once
// String lists: TStrings (the interface) and TStringList (the storage).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include "rtl/String.h"

namespace Rtl {

class TStream;

class TStrings {
public:
  virtual ~TStrings() = default;

  virtual int32_t Count() const = 0;
  virtual String Get(int32_t index) const = 0;
  virtual void Put(int32_t index, const String& s) = 0;
  virtual void* GetObject(int32_t index) const = 0;
  virtual void PutObject(int32_t index, void* obj) = 0;
  virtual void Insert(int32_t index, const String& s) = 0;
  virtual void Delete(int32_t index) = 0;
  virtual void Clear() = 0;
  virtual int32_t Add(const String& s);
  virtual int32_t AddObject(const String& s, void* obj);
  virtual int32_t IndexOf(const String& s) const;
  virtual void Assign(const TStrings& source);
  void AddStrings(const TStrings& source);
  String operator[](int32_t index) const { return Get(index); }
  String Strings(int32_t index) const { return Get(index); }

  void BeginUpdate();
  void EndUpdate();
  int32_t UpdateCount() const { return FUpdateCount; }

  // Lines joined with CR LF (each line ends with one).
  virtual String Text() const;
  // Splits at CR LF, CR or LF.
  virtual void SetText(StringView text);
  // Lines separated by the delimiter, without a trailing one.
  String DelimitedText(char16_t delimiter) const;

  // Reads UTF-8 (or UTF-16 with a byte-order mark) text.
  virtual void LoadFromFile(const String& fileName);
  virtual void LoadFromStream(TStream& stream);
  // Writes UTF-8 without a signature.
  virtual void SaveToFile(const String& fileName) const;
  virtual void SaveToStream(TStream& stream) const;

  // Raised on change when not inside BeginUpdate/EndUpdate.
  std::function<void(TStrings&)> OnChange;

protected:
  virtual void SetUpdateState(bool updating) { (void)updating; }
  void Changed();
  // Default comparison of the list: see TStringList.
  virtual int32_t CompareStrings(const String& a, const String& b) const;

private:
  int32_t FUpdateCount = 0;
};

enum class TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
public:
  using TStringListSortCompare = std::function<int32_t(const TStringList&, int32_t, int32_t)>;

  TStringList() = default;
  TStringList(const TStringList& other);
  TStringList& operator=(const TStringList& other);

  int32_t Count() const override {
    return static_cast<int32_t>(FSpanText ? FSpans.size() : FItems.size());
  }
  String Get(int32_t index) const override;
  void Put(int32_t index, const String& s) override;
  void* GetObject(int32_t index) const override;
  void PutObject(int32_t index, void* obj) override;
  void Insert(int32_t index, const String& s) override;
  void Delete(int32_t index) override;
  void Clear() override;
  int32_t Add(const String& s) override;
  int32_t AddObject(const String& s, void* obj) override;
  int32_t IndexOf(const String& s) const override;
  // Binary search of a sorted list: true when found; index is where it is or
  // where it would go.
  bool Find(const String& s, int32_t& index) const;
  void Exchange(int32_t a, int32_t b);

  virtual void Sort();
  virtual void CustomSort(const TStringListSortCompare& compare);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value);
  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates value) { FDuplicates = value; }
  void Reserve(size_t n);
  // Direct access for loaders that fill the list in bulk.
  void AppendBulk(String&& s);

  // Where a line lies in the text it was split from.
  struct TLineSpan {
    uint32_t Start;
    uint32_t Length;
  };
  // Replaces the lines by spans of one text that the list keeps, without a
  // string per line (a sorted list adds them one by one instead). The first
  // change to the list gives every line a string of its own.
  void AssignLineSpans(std::shared_ptr<const char16_t> text, std::vector<TLineSpan> spans);
  // A line without copying it; valid until the list changes.
  StringView Line(int32_t index) const;
  // Lines joined with CR LF, each line copied once.
  String Text() const override;

  // Raised after any change when not updating.
protected:
  // Case-insensitive and locale-aware by default; case-sensitive and
  // locale-aware when CaseSensitive.
  int32_t CompareStrings(const String& a, const String& b) const override;
  void SetUpdateState(bool updating) override { (void)updating; }

private:
  struct Item {
    String Text;
    void* Object;
  };
  void InsertItem(int32_t index, const String& s, void* obj);
  void CheckIndex(int32_t index) const;
  // Gives the lines of AssignLineSpans strings of their own.
  void OwnLines();
  std::vector<Item> FItems;
  // Set while the lines are spans of FSpanText (FItems is then empty).
  std::shared_ptr<const char16_t> FSpanText;
  std::vector<TLineSpan> FSpans;
  bool FSorted = false;
  bool FCaseSensitive = false;
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
};

}  // namespace Rtl
