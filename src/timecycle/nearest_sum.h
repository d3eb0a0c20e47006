// A float step that comes out the same in every process: the host's code may
// leave any rounding, flush-to-zero or denormals-are-zero mode in MXCSR, and
// the module neither reads nor changes that state.
#pragma once

// a + b rounded to the nearest float, ties to even, as the default mode
// rounds it; worked out on the floats' bits.
float NearestSum(float a, float b);
