// Every catalogue a translator hands in is complete, and each translation
// keeps the placeholders of its English: a value lost or shown twice is a
// sentence that tells the user something else. The window's catalogues are
// read as they are, gettext's after lconvert has put them in the same form.

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// What readCatalogue gathers between a message's start tag and its end tag. The defaults suit a
// message without a translation element: it counts as finished, but its empty list of translations
// gives it away.
struct Message {
    QString context;
    QString source;
    QString pluralSource; // gettext's msgid_plural, where there is one
    bool numerus = false;
    bool finished = true;
    QStringList translations; // one, or one per plural form
};

// Reads the file in one forward pass. A name element sets the context for the messages after it.
// error is written only on failure, so it must come in empty, and the caller has to look at it
// first: messages read before an XML error are still returned.
QList<Message> readCatalogue(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Message> messages;
    QString context;
    Message message;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == u"name") {
                context = xml.readElementText();
            } else if (name == u"message") {
                message =
                    Message{context, {}, {}, xml.attributes().value(QLatin1String("numerus")) == u"yes", true, {}};
            } else if (name == u"source") {
                message.source = xml.readElementText();
            } else if (name == u"extra-po-msgid_plural") {
                message.pluralSource = xml.readElementText();
            } else if (name == u"translation") {
                const auto type = xml.attributes().value(QLatin1String("type"));
                // Any type attribute at all, such as "unfinished", makes the message count as not
                // finished.
                message.finished = type.isEmpty();
                // A numerus message keeps its texts in numerusform children. readElementText()
                // would raise an error on meeting a child element, so these are left to the branch
                // below.
                if (!message.numerus)
                    message.translations << xml.readElementText();
            } else if (name == u"numerusform") {
                message.translations << xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == u"message") {
            messages << message;
        }
    }
    // Broken XML ends the loop too, since atEnd() is true after an error; only this check tells it
    // from a file read to its end.
    if (xml.hasError())
        *error = xml.errorString();
    return messages;
}

// How often each placeholder stands in a text: %1 to %99 and %n for Qt,
// {} and {name} for the formats that use braces.
QMap<QString, int> placeholders(const QString &text)
{
    // The matched text itself is the key, so %L1 and %1 count as different placeholders, and a
    // translation must keep the L.
    static const QRegularExpression pattern(QStringLiteral(R"(%(?:L?\d{1,2}|n)|\{[A-Za-z0-9_]*\})"));
    QMap<QString, int> counts;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        ++counts[match.captured()];
    return counts;
}

QString describe(const QMap<QString, int> &counts)
{
    QStringList parts;
    // The count is filled in before the key, because a key such as %1 would itself be a marker for
    // a later arg(). A text with %1 once and {name} twice gives "1×%1, 2×{name}".
    for (auto it = counts.begin(); it != counts.end(); ++it)
        parts << QStringLiteral("%1×%2").arg(it.value()).arg(it.key());
    return parts.isEmpty() ? QStringLiteral("none") : parts.join(u", ");
}

} // namespace

class TestCatalogues : public QObject {
    Q_OBJECT

private slots:
    void isCompleteWithEveryPlaceholder_data();
    void isCompleteWithEveryPlaceholder();
};

void TestCatalogues::isCompleteWithEveryPlaceholder_data()
{
    QTest::addColumn<QString>("path");
    const QStringList paths = qEnvironmentVariable("QORVANE_CATALOGUES").split(u',', Qt::SkipEmptyParts);
    QVERIFY2(!paths.isEmpty(), "QORVANE_CATALOGUES names no catalogue");
    for (const QString &path : paths) {
        const QFileInfo file(path);
        // The folder is part of the row's name, so that catalogues of the same file name in
        // different folders can be told apart.
        QTest::newRow(qPrintable(file.dir().dirName() + u'/' + file.fileName())) << path;
    }
}

void TestCatalogues::isCompleteWithEveryPlaceholder()
{
    QFETCH(QString, path);
    QString error;
    const QList<Message> messages = readCatalogue(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(path + QStringLiteral(": ") + error));
    QVERIFY2(!messages.isEmpty(), qPrintable(path + QStringLiteral(" holds no message")));

    // Faults are gathered over the whole catalogue and reported together, so one run shows a
    // translator everything there is to mend.
    QStringList faults;
    for (const Message &message : messages) {
        const QString where =
            message.context.isEmpty() ? message.source : message.context + QStringLiteral(": ") + message.source;
        if (!message.finished || message.translations.isEmpty()) {
            faults << QStringLiteral("untranslated: ") + where;
            continue;
        }
        // Every plural form is held against the singular source. For "%1 value changed", a form
        // that spells the number out and drops %1 is reported as "none instead of 1×%1".
        const QMap<QString, int> expected = placeholders(message.source);
        const bool bothEnglishFormsAgree =
            message.pluralSource.isEmpty() || placeholders(message.pluralSource) == expected;
        if (!bothEnglishFormsAgree)
            faults << QStringLiteral("the English forms differ in their placeholders: ") + where;
        for (const QString &translation : message.translations) {
            if (translation.isEmpty()) {
                faults << QStringLiteral("a form left empty: ") + where;
                continue;
            }
            const QMap<QString, int> found = placeholders(translation);
            // One arg() call takes all four texts at once; in chained calls, a %1 inside a
            // sentence would be replaced as a marker.
            if (found != expected)
                faults << QStringLiteral("placeholders %1 instead of %2: %3 -> %4")
                              .arg(describe(found), describe(expected), where, translation);
            if (translation.endsWith(u'\n') != message.source.endsWith(u'\n'))
                faults << QStringLiteral("the line end differs: ") + where;
        }
    }
    // The faults are joined on after the last arg(), again so that placeholders quoted in them
    // stay as they are.
    QVERIFY2(
        faults.isEmpty(),
        qPrintable(
            QStringLiteral("%1: %2 of %3 messages are wrong:\n  ").arg(path).arg(faults.size()).arg(messages.size())
            + faults.join(QStringLiteral("\n  "))));
}

QTEST_APPLESS_MAIN(TestCatalogues)
#include "tst_catalogues.moc"
