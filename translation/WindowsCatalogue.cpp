#include "InstalledCatalogue.h"

// Windows has no gettext of its own; until qorvanectl reads the catalogues
// there, it speaks English.
void useInstalledCatalogue()
{
}
