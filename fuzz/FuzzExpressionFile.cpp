// Fuzz target: loading an expression file. The input is the file's bytes,
// read from disk as the dialog's load command reads them. The text that
// comes back has only CR LF line breaks and no zero byte, and making its
// line breaks uniform again changes nothing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "dialog/ExpressionFiles.h"

namespace {

const std::string& FilePath() {
  static const std::string path = [] {
    char dir[] = "/tmp/evalon-fuzz-ezx-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    return std::string(dir) + "/in.ezx";
  }();
  return path;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string text = dialog::LoadExpressionFile(FilePath());
  Check(text.find('\0') == std::string::npos);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') Check(i + 1 < text.size() && text[i + 1] == '\n');
    if (text[i] == '\n') Check(i > 0 && text[i - 1] == '\r');
  }
  Check(dialog::NormalizeLineBreaks(text) == text);
  // What was loaded saves back byte for byte.
  dialog::SaveExpressionFile(FilePath(), text);
  Check(dialog::LoadExpressionFile(FilePath()) == text);
  return 0;
}
