#include "WindowLanguage.h"

#include "Translation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <limits>

namespace {

// The core's sentences are in the window's catalogue under no context, as
// the .po files that carry them have none.
std::string lookUpCoreSentence(const char *english)
{
    return QCoreApplication::translate("", english).toStdString();
}

// Qt answers an untranslated count with the sentence it was asked for,
// which is English's form for one.
std::string lookUpCoreCountedSentence(const char *englishOne, const char *englishOther, std::size_t count)
{
    const int n = static_cast<int>(std::min<std::size_t>(count, std::numeric_limits<int>::max()));
    const QString sentence = QCoreApplication::translate("", englishOne, nullptr, n);
    if (count != 1 && sentence == QLatin1String(englishOne))
        return englishOther;
    return sentence.toStdString();
}

// Loads <name>_<language>.qm, or the one of the language without its
// country (qorvane_de_AT.qm, then qorvane_de.qm).
QTranslator *installCatalogue(QCoreApplication &application, const QString &name, const QString &language,
                              const QString &folder)
{
    auto *translator = new QTranslator(&application);
    if (translator->load(name + u'_' + language, folder) && QCoreApplication::installTranslator(translator))
        return translator;
    delete translator;
    return nullptr;
}

} // namespace

void lookUpCoreSentencesInWindowCatalogue()
{
    setTranslationLookup({lookUpCoreSentence, lookUpCoreCountedSentence});
}

QTranslator *installWindowLanguage(QCoreApplication &application, const QString &language,
                                   const QString &catalogueFolder)
{
    lookUpCoreSentencesInWindowCatalogue();
    return installCatalogue(application, QStringLiteral("qorvane"), language, catalogueFolder);
}

void installWindowTranslations(QCoreApplication &application, const QString &catalogueFolder)
{
    // The user's languages in the order of preference. English is the
    // window's own: a user who puts it before another gets it, even though
    // no catalogue is installed for it.
    for (QString language : QLocale::system().uiLanguages()) {
        language.replace(u'-', u'_');
        if (language == u"C" || language == u"en" || language.startsWith(u"en_"))
            return;
        if (installWindowLanguage(application, language, catalogueFolder)) {
            installCatalogue(application, QStringLiteral("qtbase"), language,
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
            return;
        }
    }
}

QString installedCatalogueFolder()
{
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral(QORVANE_QT_TRANSLATIONS_DIR_FROM_PROGRAM));
}
