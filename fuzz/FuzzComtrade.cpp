// Fuzz target: the COMTRADE reader.
//
// Input: the first byte picks the form. 0: a .cfg and its .dat, the next
// four bytes (little-endian) giving the length of the .cfg text; anything
// else: the whole rest is one .cff file, read from disk as the host reads
// it. The reader either refuses with RecordingError or gives a recording
// that keeps the model's rules; that recording must write as COMTRADE and
// read back with the same signals and length.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>

#include "host/recordings/Comtrade.h"
#include "host/recordings/Recording.h"
#include "host/recordings/RecordingError.h"

namespace {

const std::string& CffPath() {
  static const std::string path = [] {
    char dir[] = "/tmp/evalon-fuzz-cff-XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    return std::string(dir) + "/recording.cff";
  }();
  return path;
}

recordings::Recording Read(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  if (data[0] == 0) {
    std::uint32_t cfgLength = 0;
    if (size >= 5) std::memcpy(&cfgLength, data + 1, 4);
    const std::string_view rest = all.substr(size >= 5 ? 5 : size);
    recordings::ComtradeSource source;
    source.cfg = rest.substr(0, cfgLength);
    source.dat = cfgLength < rest.size() ? rest.substr(cfgLength) : std::string_view();
    return recordings::ParseComtrade(source);
  }
  {
    std::ofstream out(CffPath(), std::ios::binary | std::ios::trunc);
    out.write(all.data() + 1, static_cast<std::streamsize>(size - 1));
  }
  return recordings::ReadComtrade(CffPath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  recordings::Recording recording;
  try {
    recording = Read(data, size);
  } catch (const recordings::RecordingError&) {
    return 0;
  }
  recordings::CheckRecording(recording, "fuzz");  // a reader's result keeps the rules
  const recordings::ComtradeFiles files = recordings::FormatComtrade(recording);
  recordings::ComtradeSource again;
  again.cfg = files.cfg;
  again.dat = files.dat;
  const recordings::Recording back = recordings::ParseComtrade(again);
  if (back.signals.size() != recording.signals.size()) std::abort();
  if (back.Length() != recording.Length()) std::abort();
  return 0;
}
