// Recording files of about 100 MB read and written, in MB/s of file bytes.
//
//   Read/<format>/<memory>   ReadRecording of the file (from the page cache:
//                            the parse, not the disk);
//   Parse/<format>/<memory>  the COMTRADE parse of the bytes in memory;
//   Write/<format>/<memory>  WriteRecording of the recording (atomic replace);
//   StoreMemory/<format>     the fresh memory the host's store takes for the
//                            recording read from the file, in bytes per
//                            sample (of one channel), beside the width of a
//                            reading in the file.
// <memory> says where the allocator takes what the iteration allocates from
// (bench::UseMemory): fresh pages from the kernel every time, as a program
// that opens one recording has them, or memory the allocator keeps and hands
// out again.
// Formats: COMTRADE ASCII, BINARY and FLOAT32 (revision 2013) and JSON. The
// recording has eight analogue channels of 16-bit readings at 10 kHz; the
// number of records is chosen so that the file comes to about 100 MB.
// Files are made once, in a temporary directory removed at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "bench/BenchSupport.h"
#include "host/recordings/Comtrade.h"
#include "host/recordings/JsonRecording.h"
#include "host/recordings/RecordingFiles.h"
#include "host/session/RecordingProcess.h"
#include "support/Text1251.h"

namespace {

namespace fs = std::filesystem;
using recordings::ComtradeFormat;

constexpr double kTargetBytes = 100e6;
constexpr int kChannels = 8;

struct Format {
  const char* name;
  ComtradeFormat comtrade;  // kAuto: JSON
  const char* extension;
};

const Format kFormats[] = {
    {"ASCII", ComtradeFormat::kAscii, ".cfg"},
    {"BINARY", ComtradeFormat::kBinary, ".cfg"},
    {"FLOAT32", ComtradeFormat::kFloat32, ".cfg"},
    {"JSON", ComtradeFormat::kAuto, ".json"},
};

recordings::Recording MakeRecording(std::int32_t records) {
  recordings::Recording r;
  r.rate = 10000.0;
  r.station = "Подстанция"_w;
  r.device = "Регистратор"_w;
  for (int k = 0; k < kChannels; ++k) {
    recordings::Signal s;
    s.shortName = (k < 4 ? "U" : "I") + std::to_string(k % 4 + 1);
    s.longName = s.shortName;
    s.unit = k < 4 ? "кВ"_w : "А"_w;
    s.factors = {1.0, 0.01, 0.1};
    s.raw = bench::Readings(records, static_cast<std::uint32_t>(k + 1));
    r.signals.push_back(std::move(s));
  }
  return r;
}

recordings::ComtradeWriteOptions Options(const Format& f) {
  recordings::ComtradeWriteOptions o;
  o.revision = 2013;
  o.format = f.comtrade;
  return o;
}

std::size_t BytesOf(const recordings::Recording& r, const Format& f) {
  if (f.comtrade == ComtradeFormat::kAuto) return recordings::FormatJsonRecording(r).size();
  const recordings::ComtradeFiles files = recordings::FormatComtrade(r, Options(f));
  return files.cfg.size() + files.dat.size();
}

fs::path Directory() {
  static const fs::path dir = fs::temp_directory_path() / ("evalon-bench-rec-" + std::to_string(getpid()));
  return dir;
}

// A recording of about 100 MB in format f, its file written once.
struct Sample {
  recordings::Recording recording;
  fs::path path;
  std::size_t bytes = 0;
};

const Sample& SampleOf(const Format& f) {
  static std::map<std::string, Sample> made;
  auto it = made.find(f.name);
  if (it != made.end()) return it->second;
  made.clear();  // one at a time
  const double perRecord = static_cast<double>(BytesOf(MakeRecording(2000), f)) / 2000.0;
  Sample s;
  s.recording = MakeRecording(static_cast<std::int32_t>(kTargetBytes / perRecord));
  fs::create_directories(Directory());
  s.path = Directory() / (std::string("recording-") + f.name + f.extension);
  recordings::WriteRecording(s.recording, s.path, Options(f));
  s.bytes = fs::file_size(s.path);
  if (f.comtrade != ComtradeFormat::kAuto) s.bytes += fs::file_size(fs::path(s.path).replace_extension(".dat"));
  return made.emplace(f.name, std::move(s)).first->second;
}

void Read(benchmark::State& state, const Format& f, bench::Memory memory) {
  const Sample& s = SampleOf(f);
  bench::UseMemory(memory);
  for (auto _ : state) {
    const recordings::Recording r = recordings::ReadRecording(s.path);
    benchmark::DoNotOptimize(r.signals.data());
  }
  bench::CountBytes(state, static_cast<std::int64_t>(s.bytes));
  state.counters["MB"] = static_cast<double>(s.bytes) / 1e6;
}

void Parse(benchmark::State& state, const Format& f, bench::Memory memory) {
  const Sample& s = SampleOf(f);
  const recordings::ComtradeFiles files = recordings::FormatComtrade(s.recording, Options(f));
  recordings::ComtradeSource source;
  source.cfg = files.cfg;
  source.dat = files.dat;
  bench::UseMemory(memory);
  for (auto _ : state) {
    const recordings::Recording r = recordings::ParseComtrade(source);
    benchmark::DoNotOptimize(r.signals.data());
  }
  bench::CountBytes(state, static_cast<std::int64_t>(files.cfg.size() + files.dat.size()));
}

void Write(benchmark::State& state, const Format& f, bench::Memory memory) {
  const Sample& s = SampleOf(f);
  const fs::path target = Directory() / (std::string("written-") + f.name + f.extension);
  bench::UseMemory(memory);
  for (auto _ : state) recordings::WriteRecording(s.recording, target, Options(f));
  bench::CountBytes(state, static_cast<std::int64_t>(s.bytes));
}

// The host's store of a recording read from its file: the resident memory
// the process gains from reading the file to holding the recording as a
// process (the store shares the recording's columns, so this is what the
// store keeps), per sample of one channel, on fresh memory.
void StoreMemory(benchmark::State& state, const Format& f, double readingBytes) {
  const Sample& s = SampleOf(f);
  bench::UseMemory(bench::Memory::kFresh);
  double perSample = 0;
  for (auto _ : state) {
    const std::int64_t before = bench::ResidentBytes();
    const recordings::Recording r = recordings::ReadRecording(s.path);
    const QProcess p = hostsession::OpenProcess(r, quandle::kPrimary);
    const std::int64_t after = bench::ResidentBytes();
    quandle::DestroyProcess(p);
    perSample = static_cast<double>(after - before) / (static_cast<double>(r.Length()) * kChannels);
  }
  state.counters["bytes/sample"] = perSample;
  state.counters["reading bytes"] = readingBytes;
}

}  // namespace

int main(int argc, char** argv) {
  for (const Format& f : kFormats) {
    for (const bench::Memory m : {bench::Memory::kFresh, bench::Memory::kTouched}) {
      const std::string suffix = std::string(f.name) + "/" + bench::MemoryName(m);
      benchmark::RegisterBenchmark(("Read/" + suffix).c_str(), Read, f, m)
          ->Unit(benchmark::kMillisecond)->UseRealTime();
      if (f.comtrade != ComtradeFormat::kAuto)
        benchmark::RegisterBenchmark(("Parse/" + suffix).c_str(), Parse, f, m)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
      benchmark::RegisterBenchmark(("Write/" + suffix).c_str(), Write, f, m)
          ->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    if (f.comtrade == ComtradeFormat::kBinary || f.comtrade == ComtradeFormat::kFloat32)
      benchmark::RegisterBenchmark((std::string("StoreMemory/") + f.name).c_str(), StoreMemory, f,
                                   f.comtrade == ComtradeFormat::kBinary ? 2.0 : 4.0)
          ->Iterations(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(Directory(), ignored);
  return 0;
}
