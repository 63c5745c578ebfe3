#pragma once
// The three music loops: the title theme, the night dormitory and the blood
// moon. Each is a piece of a minute or more in several sections that runs
// from its last bar back into its first, in stereo.
#include "tools/make_sounds/Dsp.h"

dsp::Track render_lobby(double rate);
dsp::Track render_dorm(double rate);
dsp::Track render_bloodmoon(double rate);
