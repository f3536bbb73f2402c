// Stand-in: the progress dialog does not exist yet, so the fraction of an
// export's render is dropped.
#include "ui/progress_standin.h"

void ProgressFraction(float fraction)
{
    (void)fraction;
}
