// Stand-in for the input preparation until it is built: the source is used
// with the wrap and edge modes set at loading and its current pyramid.
#include "frame/session_globals.h"

void PrepareRenderInput(SessionGlobals* globals) { (void)globals; }
