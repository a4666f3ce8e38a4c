#pragma once

class QCoreApplication;
class QString;

// Puts the window into the first of the user's languages (QLocale's
// uiLanguages: LANGUAGE and LANG on Linux, the display language on Windows)
// that Qorvane has a catalogue for, with Qt's own texts where the system
// has Qt's catalogue. The core's sentences follow the same language. Where
// no catalogue matches, the window stays English.
void installWindowTranslations(QCoreApplication &application, const QString &catalogueFolder);

// Where the installed catalogues lie, beside the running program.
QString installedCatalogueFolder();
