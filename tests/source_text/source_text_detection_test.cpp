// Finding the code page of a text nobody labelled, and loading such texts.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "CodePageDetection.h"
#include "myFileStringlists.h"
#include "rtl/Streams.h"

using CodePageDetection::DetectCodePage;
using myFileStringlists::LanguageAuto;
using myFileStringlists::TQXSourceTextFileStringList;

namespace {

// The UTF-8 text in a page, through the C library's iconv.
std::string Encoded(const std::string& utf8, const std::string& page) {
  iconv_t cd = iconv_open(page.c_str(), "UTF-8");
  // iconv_open signals failure with the value -1, not with a null pointer.
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    ADD_FAILURE() << "no converter for " << page;
    return {};
  }
  // Four output bytes for each input byte, plus 16, leave ample room for the target encodings used
  // here, so the conversion is done in one call without a retry.
  std::string in = utf8, out(4 * utf8.size() + 16, '\0');
  char* from = in.data();
  char* to = out.data();
  size_t left = in.size(), room = out.size();
  // iconv moves both pointers and lowers both counters as it goes; afterwards room holds the
  // output bytes left unused.
  const size_t done = iconv(cd, &from, &left, &to, &room);
  iconv_close(cd);
  EXPECT_NE(done, static_cast<size_t>(-1)) << page;
  // Cuts the buffer to what was written: the 12 ASCII bytes of "two\r\nlines\r\n" get 64 bytes,
  // UTF-16LE fills 24, room is left at 40, and 64 - 40 gives 24.
  out.resize(out.size() - room);
  return out;
}

CodePageDetection::TDetectedCodePage Detect(const std::string& bytes) {
  return DetectCodePage(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int64_t>(bytes.size()));
}

// The text is held in UTF-8; iconvName is the page it is encoded to before detection, and page is
// the number the detector must then answer.
struct TLabelledText {
  uint32_t page;
  const char* iconvName;
  const char* text;
};

// A few sentences of each script, as a short file holds them.
const TLabelledText kTexts[] = {
    {932, "CP932",
     "日本語の文章を正しく読み込むためには、文字コードを知る必要があります。"
     "このファイルには、言語学の研究で使われるコーパスの一部が含まれています。\n"
     "東京の大学では、毎年多くの学生が日本語を勉強しています。"},
    {936, "CP936",
     "为了正确读取中文文本，必须知道文件使用的字符编码。"
     "这个文件包含语言学研究中使用的语料库的一部分。\n"
     "北京的大学每年都有很多学生学习汉语和文学。"},
    {949, "CP949",
     "한국어 문서를 올바르게 읽으려면 파일의 문자 인코딩을 알아야 합니다. "
     "이 파일에는 언어학 연구에 사용되는 말뭉치의 일부가 들어 있습니다.\n"
     "서울의 대학교에서는 매년 많은 학생들이 한국어를 공부합니다."},
    {950, "CP950",
     "為了正確讀取中文文本，必須知道檔案使用的字元編碼。"
     "這個檔案包含語言學研究中使用的語料庫的一部分。\n"
     "臺北的大學每年都有很多學生學習漢語和文學。"},
    {1251, "CP1251",
     "Чтобы правильно прочитать русский текст, нужно знать кодировку файла. "
     "Этот файл содержит часть корпуса, который используется в лингвистических исследованиях.\n"
     "Каждый год многие студенты изучают русский язык в московских университетах."},
    {1253, "CP1253",
     "Για να διαβαστεί σωστά ένα ελληνικό κείμενο, πρέπει να είναι γνωστή η κωδικοποίηση του αρχείου. "
     "Αυτό το αρχείο περιέχει μέρος ενός σώματος κειμένων που χρησιμοποιείται στη γλωσσολογική έρευνα.\n"},
    {1255, "CP1255",
     "כדי לקרוא נכון טקסט בעברית, יש לדעת את קידוד התווים של הקובץ. "
     "הקובץ הזה מכיל חלק מקורפוס שמשמש למחקר בבלשנות.\n"
     "בכל שנה סטודנטים רבים לומדים עברית באוניברסיטאות בירושלים."},
    {874, "CP874",
     "การอ่านข้อความภาษาไทยให้ถูกต้อง จำเป็นต้องรู้การเข้ารหัสอักขระของแฟ้ม "
     "แฟ้มนี้มีส่วนหนึ่งของคลังข้อความที่ใช้ในการวิจัยทางภาษาศาสตร์\n"},
    {1252, "CP1252",
     "Pour lire correctement un texte français, il faut connaître le codage des caractères du fichier. "
     "Ce fichier contient une partie d’un corpus utilisé dans la recherche en linguistique, où l’on étudie "
     "les énoncés réels.\n"},
};

TEST(CodePageDetection, FindsThePageOfTextsInEachScript) {
  for (const TLabelledText& t : kTexts) {
    const auto found = Detect(Encoded(t.text, t.iconvName));
    EXPECT_EQ(found.CodePage, t.page) << t.iconvName;
    EXPECT_FALSE(found.Signature) << t.iconvName;
    // For these short samples any positive confidence will do; the structural cases in the next
    // test must reach 50.
    EXPECT_GT(found.Confidence, 0) << t.iconvName;
  }
}

// Texts whose encoding their structure gives, whatever a detector thinks.
TEST(CodePageDetection, UnicodeAndAsciiGoByTheirStructure) {
  struct TCase {
    const char* name;
    std::string bytes;
    uint32_t page;
    bool signature;
  };
  const std::string japanese = "日本語のテキスト、コーパス。\n";
  // Plain ASCII and the empty text fit many pages and are expected as 1252. Utf8CutAtTheEnd
  // appends four bytes, the three of the first character and one of the second, so the text ends
  // inside a character and must still count as UTF-8.
  const TCase cases[] = {
      {"Empty", "", 1252, false},
      {"Ascii", "plain <s>text</s>\r\nof two lines\r\n", 1252, false},
      {"MarkLittleEndian",
       "\xFF\xFE"
       "a\0",
       CodePageDetection::Utf16LE, true},
      {"MarkBigEndian", "\xFE\xFF\0a", CodePageDetection::Utf16BE, true},
      {"Utf8Signature",
       "\xEF\xBB\xBF"
       "abc",
       CodePageDetection::Utf8, true},
      {"Utf8", "caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x94 ok\n", CodePageDetection::Utf8, false},
      {"Utf8Japanese", japanese, CodePageDetection::Utf8, false},
      // A sample of a file may end inside a character.
      {"Utf8CutAtTheEnd", japanese + japanese.substr(0, 4), CodePageDetection::Utf8, false},
      {"Utf16LittleEndianAscii", Encoded("two\r\nlines\r\n", "UTF-16LE"), CodePageDetection::Utf16LE, false},
      {"Utf16BigEndianAscii", Encoded("two\r\nlines\r\n", "UTF-16BE"), CodePageDetection::Utf16BE, false},
      {"Utf16Japanese", Encoded(japanese + japanese, "UTF-16LE"), CodePageDetection::Utf16LE, false},
      // An alphabet without a single ASCII character.
      {"Utf16ThaiOnly", Encoded("ภาษาไทยภาษาศาสตร์คลังข้อความ", "UTF-16LE"), CodePageDetection::Utf16LE, false},
      {"Utf16CyrillicOnly", Encoded("Лингвистическийкорпус", "UTF-16BE"), CodePageDetection::Utf16BE, false},
  };
  for (const TCase& c : cases) {
    const auto found = Detect(c.bytes);
    EXPECT_EQ(found.CodePage, c.page) << c.name;
    EXPECT_EQ(found.Signature, c.signature) << c.name;
    EXPECT_GE(found.Confidence, 50) << c.name;
  }
}

// The second sample reads as the little-endian units 0061, 0062, DC00, 0063, where DC00 is a low
// surrogate with no high one before it. Its length of 8 is passed because the bytes contain zeros.
// The check rules out UTF-16LE and leaves open which page is found instead.
TEST(CodePageDetection, LegacyTextsThatLookLikeUnicodeAreNotTakenForIt) {
  // Thai in 874 holds byte runs that are well-formed UTF-8 here and there.
  const std::string thai = Encoded("แพกเกจ ตรวจสอบความครบถ้วนของแพกเกจ แสดงรายการการเลือกติดตั้งแพกเกจ\n", "CP874");
  EXPECT_EQ(Detect(thai).CodePage, 874u);
  // A lone unpaired surrogate's worth of bytes is no UTF-16.
  EXPECT_NE(Detect(std::string("a\0b\0\x00\xDC"
                               "c\0",
                               8))
                .CodePage,
            CodePageDetection::Utf16LE);
}

// Each call makes a new stream, so reading starts at the first byte while the list itself can be
// reused from one text to the next.
void LoadBytes(TQXSourceTextFileStringList& list, const std::string& bytes) {
  Rtl::TBytesStream stream(bytes.data(), static_cast<int64_t>(bytes.size()));
  list.LoadFromStream(stream);
}

TEST(CodePageDetection, AutoLanguageLoadsEachTextInItsPage) {
  TQXSourceTextFileStringList list(LanguageAuto);
  // Before the first load an automatic list has no page yet; after a load Codepage() gives the
  // page that was found.
  EXPECT_EQ(list.Codepage(), 0);
  // The rows of kTexts are picked by position here, 0 for CP932 and 4 for CP1251, so reordering
  // that table breaks these tests.
  const std::string text = kTexts[0].text;
  LoadBytes(list, Encoded(text, "CP932"));
  EXPECT_EQ(list.Codepage(), 932);
  EXPECT_EQ(list.DetectedCodePage().CodePage, 932u);
  // The sample has one line feed in the middle and none at the end, hence two lines.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(Rtl::ToUtf8(list[1]), "東京の大学では、毎年多くの学生が日本語を勉強しています。");
  EXPECT_FALSE(list.SaveUnicode);

  // The next text finds its own page.
  LoadBytes(list, Encoded(kTexts[4].text, "CP1251"));
  EXPECT_EQ(list.Codepage(), 1251);
  EXPECT_EQ(Rtl::ToUtf8(list[1]), "Каждый год многие студенты изучают русский язык в московских университетах.");

  // A byte offset of a UTF-8 text without signature finds its character.
  LoadBytes(list, "caf\xC3\xA9\r\nna\xC3\xAFve\r\n");
  EXPECT_EQ(list.DetectedCodePage().CodePage, CodePageDetection::Utf8);
  EXPECT_EQ(Rtl::ToUtf8(list[1]), "na\xC3\xAFve");
  // Bytes 0 to 6 are c, a, f, the two bytes of é, CR and LF. The é counts as one position and the
  // CR LF pair as one, so byte 7 is position 5.
  EXPECT_EQ(list.RichedCharacterPosition(7), 5);  // the n: c a f é, break
}

// A long opening in ASCII (a header, markup) does not hide the page of
// what follows.
TEST(CodePageDetection, AutoLanguageLooksPastALongAsciiOpening) {
  TQXSourceTextFileStringList list(LanguageAuto);
  std::string header;
  while (header.size() < 200000) header += "<meta name=\"corpus\" content=\"interviews\"/>\r\n";
  // On its own the header would pass for plain ASCII, which is detected as 1252, so the answer 932
  // has to come from bytes more than 200000 into the text. The header ends in a break, so the last
  // line of the list is the sample's second line.
  LoadBytes(list, header + Encoded(kTexts[0].text, "CP932"));
  EXPECT_EQ(list.Codepage(), 932);
  EXPECT_EQ(Rtl::ToUtf8(list[list.Count() - 1]), "東京の大学では、毎年多くの学生が日本語を勉強しています。");
}

// UTF-16 without a mark: offsets count the file's bytes with no mark before
// them.
TEST(CodePageDetection, AutoLanguageLoadsUtf16WithoutMark) {
  for (const char* order : {"UTF-16LE", "UTF-16BE"}) {
    TQXSourceTextFileStringList list(LanguageAuto);
    LoadBytes(list, Encoded("ab\r\n\r\ncd", order));
    EXPECT_TRUE(list.SaveUnicode) << order;
    EXPECT_FALSE(list.DetectedCodePage().Signature) << order;
    ASSERT_EQ(list.Count(), 3) << order;
    EXPECT_EQ(Rtl::ToUtf8(list[2]), "cd") << order;
    // Each entry is the byte offset just after a line and its break: ab and CR LF are 4 units or 8
    // bytes, the empty line adds 4 bytes, and cd adds 4 more. With a mark each entry would be 2
    // higher.
    EXPECT_EQ(std::vector<int32_t>(list.ParaStarts().begin(), list.ParaStarts().begin() + 3),
              (std::vector<int32_t>{8, 12, 16}))
        << order;
    EXPECT_EQ(list.RichedCharacterPosition(0), 0) << order;
    // Byte 12 is unit 6; the two CR LF pairs before it count as one position each, which leaves 4.
    EXPECT_EQ(list.RichedCharacterPosition(12), 4) << order;  // the c
  }
}

TEST(CodePageDetection, AGivenLanguageIsNotSecondGuessed) {
  TQXSourceTextFileStringList list(0x0409);
  LoadBytes(list, "caf\xC3\xA9\n");
  // The bytes C3 A9 are read in 1252 as the two characters Ã and ©, and these are C3 83 and C2 A9
  // when written as UTF-8.
  EXPECT_EQ(Rtl::ToUtf8(list[0]), "caf\xC3\x83\xC2\xA9");
  EXPECT_EQ(list.DetectedCodePage().CodePage, 1252u);
  // A page that follows from the given language is reported with full confidence, as nothing was
  // estimated.
  EXPECT_EQ(list.DetectedCodePage().Confidence, 100);
  // A byte order mark still outranks the given language. The length is passed because the literal
  // holds a zero byte.
  LoadBytes(list, std::string("\xFF\xFE"
                              "a\0",
                              4));
  EXPECT_EQ(list.DetectedCodePage().CodePage, CodePageDetection::Utf16LE);
  EXPECT_TRUE(list.DetectedCodePage().Signature);
}

}  // namespace
