// Stand-in for the progress dialog's fraction report, until the dialogs are
// built: the render pool reports the finished fraction of an export here.
#pragma once

void ProgressFraction(float fraction);
