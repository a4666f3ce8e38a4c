#pragma once

// Makes translated() answer from the catalogue installed with the program,
// in the language the user's environment asks for: gettext's LANGUAGE,
// LC_ALL, LC_MESSAGES and LANG, and on Windows, where none of them is set,
// the user's display languages. Where there is no catalogue for it, every
// sentence stays English.
void useInstalledCatalogue();
