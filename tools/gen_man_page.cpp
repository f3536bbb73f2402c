/* gen_man_page: writes the manual page panorel(1) to standard output, made from the
 * same table of commands and options as `panorel --help` (host/help_text.h). The build
 * runs it; `cmake --install` puts the page beside the program. */
#include <stdio.h>

#include "host/help_text.h"
#include "host/info_command.h"

int main()
{
    fputs(ManPage(PanorelVersion()).c_str(), stdout);
    return ferror(stdout) ? 1 : 0;
}
