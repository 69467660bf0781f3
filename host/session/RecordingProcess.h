// Opening a recording as a process of the host's signal library, and taking
// the signals the module created back into a recording.
//
// OpenProcess makes a Quandle process of the recording's rate and length (and,
// for uneven sampling, the time of every sample, which its time signal T
// holds), in
// the value scale asked for, with one signal per recorded signal (in order,
// with their names, unit, type, draw mode, raw readings and factors; the
// readings' columns are shared with the recording, not copied). A signal
// the module created in an earlier run (a recording written by the host)
// comes back as a signal of its own type with its values as raw readings and
// the unit of the process's value scale. The process belongs to the Quandle
// store; the caller destroys it (quandle::DestroyProcess) when its window
// closes.
//
// AddCreatedSignals appends to the recording, in order of creation, every
// signal the module created in the process, with what it handed over (units,
// colour, position, draw mode, samples), so that a writer keeps them; the
// samples are shared with the store (support::FloatColumn), not copied.
//
// Failures: OpenProcess throws std::invalid_argument for a recording that
// breaks the model (a value scale outside 0..2, raw arrays of different
// lengths, more records than a 32-bit count holds).
#pragma once

#include <string>

#include "host/quandle/Store.h"
#include "host/recordings/Recording.h"

namespace hostsession {

QProcess OpenProcess(const recordings::Recording& recording, int valueScale);

// What the host says of an unevenly sampled recording, once, when it opens
// it ("неравномерная дискретизация: частота по медианному интервалу, 30 Гц",
// UTF-8); empty for an evenly sampled one. The window mode shows the same
// in the process window's title.
std::string SamplingNote(const recordings::Recording& recording);
inline constexpr const char* kUnevenSampling =
    "неравномерная дискретизация: частота по медианному интервалу";

void AddCreatedSignals(QProcess process, recordings::Recording& recording);

// The signal as the host keeps it in a recording.
recordings::Signal ToRecordingSignal(const quandle::Signal& created, int valueScale);

}  // namespace hostsession
