// The two refusal alerts of Start: a host that lacks advanceState, and an
// image that is neither greyscale nor RGB.
#pragma once

void ShowRefusalHost();
void ShowRefusalMultichannel();
