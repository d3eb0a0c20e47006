// Writes the host's whole time-cycle table to DATA\timecyc.dat in the host's
// own text format, for the host's loader to read back.
#pragma once

// True when the file was written completely; false leaves the previous
// file as it was.
bool SaveTimecycleFile();
