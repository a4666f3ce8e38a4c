#pragma once

class QCoreApplication;
class QString;
class QTranslator;

// Puts the window into the first of the user's languages (QLocale's
// uiLanguages: LANGUAGE and LANG on Linux, the display language on Windows)
// that Qorvane has a catalogue for, with Qt's own texts where the system
// has Qt's catalogue. The core's sentences follow the same language. Where
// no catalogue matches, the window stays English.
void installWindowTranslations(QCoreApplication &application, const QString &catalogueFolder);

// Puts the window and the core's sentences into `language` ("de", "pt_BR";
// "de_AT" falls back to "de") from the catalogues in `catalogueFolder`,
// without Qt's own texts: what installWindowTranslations() does for the
// language it picks, and what the tests and the screenshots do for each.
// Returns the installed catalogue, which `application` owns and which
// removing and deleting takes out again; none where the language has no
// catalogue, or one without a translation yet, which Qt does not take.
QTranslator *installWindowLanguage(QCoreApplication &application, const QString &language,
                                   const QString &catalogueFolder);

// Has the core look its sentences up in the translators installed in the
// application, as the window's catalogue holds them beside its own texts.
// installWindowLanguage() does it; a test that installs a catalogue of its
// own does it itself.
void lookUpCoreSentencesInWindowCatalogue();

// Where the installed catalogues lie, beside the running program.
QString installedCatalogueFolder();
