// The host's signal library Quandle: the 16 functions the module imports,
// and one optional function beside them that the module looks up.
//
// One truth of the ABI: the module calls these, the host stand-in implements
// them from this same header. Conventions:
// - stdcall on 32-bit x86 (plugin/CallConv.h), extern "C", exported by name;
//   a caller declares them imported (EVALON_IMPORTED), so the address it takes
//   of one is the library's own on every platform;
// - the process handle is a 32-bit opaque value; signal handles and analogue
//   views are pointer-sized opaque values; the module never looks into them;
// - texts are zero-terminated Windows-1251; a returned text stays valid at
//   least until the next call into the library, so the caller copies it at once;
// - CreateSignalFromBuffers copies the samples and every text during the call;
// - a Boolean travels as one byte (none of these functions returns one);
// - ReadSignalBlockR, the optional block read at the end, is not one of the
//   16: a host may lack it (the original host does), so the module never
//   imports it; it looks it up by name once at run time and reads sample by
//   sample through ReadSignalDotR where the host has no such function.
#pragma once

#include <cstdint>

#include "platform/Export.h"
#include "plugin/CallConv.h"

#if defined(QUANDLE_BUILDING)
#define QUANDLE_API EVALON_EXPORT
#else
#define QUANDLE_API extern "C" EVALON_IMPORTED
#endif

using QProcess = std::uint32_t;  // process handle; 0 is nil
using QSignal = std::uintptr_t;  // signal handle; 0 is none
using QAnalog = std::uintptr_t;  // analogue view of a signal

// The host's codes, for the module, the host's store and the recordings alike.
namespace quandle {

// Signal type codes (SignalType).
enum SignalTypeCode : std::uint8_t {
  kAnalogue = 0,
  kTime = 1,
  kDigital = 2,  // status channels
  kEventMarks = 3,
  kComputed = 4,
  kAnnotations = 6,
};

// Value scales (GetValScaleIndx, PhizMashKoef): raw quanta, primary units,
// secondary units.
enum ValueScale : std::int32_t {
  kQuanta = 0,
  kPrimary = 1,
  kSecondary = 2,
};

}  // namespace quandle

// Number of the process's signals, numbered from 0.
QUANDLE_API std::int32_t EVALON_STDCALL NAllChanelsInShell(QProcess p);
QUANDLE_API QSignal EVALON_STDCALL GetSignalByNumber(QProcess p, std::int32_t number);
// The signal's type code (quandle::SignalTypeCode).
QUANDLE_API std::uint8_t EVALON_STDCALL SignalType(QSignal s);
QUANDLE_API const char* EVALON_STDCALL SgnShortName(QSignal s);
QUANDLE_API const char* EVALON_STDCALL SgnLongName(QSignal s);
QUANDLE_API const char* EVALON_STDCALL SgnEdIzm(QSignal s);
// Number of records: the sample count of every signal of the process.
QUANDLE_API std::int32_t EVALON_STDCALL NumRec(QProcess p);
// A time signal of the process (sample i = i / frequency seconds, or i when
// the frequency is 0), valid until DestroyTimeSignal.
QUANDLE_API QSignal EVALON_STDCALL CreateTimeSignal(QProcess p);
QUANDLE_API std::int32_t EVALON_STDCALL DestroyTimeSignal(QSignal s);
// Value scale shown (quandle::ValueScale).
QUANDLE_API std::int32_t EVALON_STDCALL GetValScaleIndx(QProcess p);
QUANDLE_API QAnalog EVALON_STDCALL pWSignal2pWAnalogSignal(QSignal s);
QUANDLE_API std::int32_t EVALON_STDCALL GetSignalDrawMode(QAnalog a);
// Factor from raw reading to the value in the given scale.
QUANDLE_API double EVALON_STDCALL PhizMashKoef(QAnalog a, std::int32_t scale);
// Raw reading of sample number (from 0); value = reading * factor.
QUANDLE_API double EVALON_STDCALL ReadSignalDotR(QSignal s, std::int32_t number);
// Sampling frequency of the process, samples per second.
QUANDLE_API double EVALON_STDCALL GetFDiscr(QProcess p);
// Adds a signal to the process. units points to two texts: primary, secondary.
// colour is RGB with red in the lowest byte. Result: 0 on success.
QUANDLE_API std::int32_t EVALON_STDCALL CreateSignalFromBuffers(
    QProcess p, const float* samples, std::int32_t count, const char* shortName,
    const char* longName, const char* const* units, std::uint32_t colour,
    std::int32_t position, std::int32_t drawMode);

// Optional, beside the 16. Fills out[0 .. count-1] with exactly what
// ReadSignalDotR(s, first + i) gives for each i (raw readings; 0.0 where
// that number is out of range or the handle unknown). Result: count, or 0
// (nothing written) when count <= 0 or out is null. Four argument slots.
// Declared here for the host that defines it; the module reaches it only
// through the pointer that plugin::HostBlockRead (plugin/HostFunctions.h)
// finds under kReadSignalBlockRName.
QUANDLE_API std::int32_t EVALON_STDCALL ReadSignalBlockR(QSignal s, std::int32_t first,
                                                         std::int32_t count, double* out);
using ReadSignalBlockRFunction = decltype(&ReadSignalBlockR);
inline constexpr const char kReadSignalBlockRName[] = "ReadSignalBlockR";
