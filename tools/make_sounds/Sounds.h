#pragma once
// The twelve recorded-style sounds the game loads from assets/audio/, each
// rendered from scratch by our own synthesis.
#include <string>
#include <vector>

#include "tools/make_sounds/Dsp.h"

struct SoundDef {
    const char* file;    // under assets/audio/
    int rate;            // sample rate of the file
    bool loop;           // the game loops it: the end must run on into the start
    double peak_db;      // target peak before encoding (the check after decoding wants < -1 dBFS)
    dsp::Track (*render)(double rate);  // one channel or two
    const char* what;    // one line for the tool's report
    double min_secs = 0;  // the decoded file must last at least this long (long loops stay long)
    int vbr = 3;          // LAME's VBR quality, 0 best .. 9 smallest
};

const std::vector<SoundDef>& sound_defs();
