#pragma once

#include <string>

#include "host_common/renderer.h"

// Saves the frame at its native resolution as ballista_NNN.png in the current
// directory, with the first free NNN from 001. Returns the file name, or ""
// when the picture could not be written (the reason goes to stderr). The
// frame is taken, as its memory holds the file's bytes on the way.
std::string SaveScreenshot(Frame frame);
