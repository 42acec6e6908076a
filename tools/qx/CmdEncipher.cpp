// qx encipher IN OUT: writes IN's text as an enciphered source text.
#include <cstdio>
#include <memory>

#include "CommandLine.h"
#include "Console.h"
#include "PrintableName.h"
#include "TextCommands.h"
#include "myFileStringlists.h"
#include "rtl/Files.h"
#include "rtl/Paths.h"
#include "rtl/SafeFile.h"

namespace Qx {

CommandAction EncipherCommand(CommandLine& commandLine) {
  struct Options {
    std::string in, out;
    uint32_t language = 0;
    std::string header = "QX enciphered source text";
  };
  auto o = std::make_shared<Options>();
  Subcommand sub = commandLine.AddSubcommand(kEncipherName, kEncipherDescription);
  sub.AddOption("IN", o->in, "Source text (UTF-16 with a byte-order mark, or 8-bit in the language's code page)")
      .Required();
  sub.AddOption("OUT", o->out, "Enciphered file; \".QXencrypted\" is added when the name lacks it").Required();
  sub.AddOption("--language", o->language, "Locale identifier of an 8-bit text's language (default: Western European)");
  sub.AddOption("--header", o->header, "Header text that keys the cipher");
  return [o]() {
    std::optional<Rtl::String> in = ExistingFile(o->in);
    if (!in || !KnownLanguage(o->language)) return 2;
    myFileStringlists::TQXSourceTextFileStringList text(o->language);
    {
      // Nothing is written yet: Ctrl-C while the text loads ends qx at once.
      const AbandonableWork loading;
      text.LoadFromFile(*in);
    }
    Rtl::String body = text.Text();
    if (body.size() >= 2) body.resize(body.size() - 2);  // no line break after the last line
    Rtl::String out = Rtl::FromUtf8(o->out);
    const Rtl::String ext = u".QXencrypted";
    if (out.size() < ext.size() || out.compare(out.size() - ext.size(), ext.size(), ext) != 0) out += ext;
    if (!SoundOutput(Utf8(out), o->in)) return 2;
    std::vector<uint8_t> bytes = myFileStringlists::EncipheredSourceText(Rtl::FromUtf8(o->header), body, false);
    {
      // The file appears whole or not at all, never written through a link;
      // Ctrl-C removes what is not in place yet.
      const AbandonableWork writing(SiblingNamesOf(Utf8(out)));
      Rtl::TSafeFile f(out);
      f.Write(bytes.data(), bytes.size());
      f.Commit();
    }
    std::printf("%s\n", PrintableName(Utf8(out)).c_str());
    return 0;
  };
}

}  // namespace Qx
