#pragma once
// A key press to the repainted cursor in the main window, with Wine's own
// message cost beside it; prints its figures. With a profile file, the
// posted keys are sampled (see sampler.h) and the counts written there.
#include <string>
void KeyPressBench(int presses, int files, const std::string& profile = "");
