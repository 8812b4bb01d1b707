// The example procedures in German (examples/procedures/de): each is its English form with the
// names of its tests, of the procedure and of the inspection's items translated and nothing else
// changed, and a German run of one shows those names in the progress lines and the report, with
// German numbers and dates.
#include "VelmoRun.h"

#include "ScopedEnvironment.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

// The attributes that hold a name a person reads.
bool translatable(QStringView attribute)
{
    return attribute == u"Name" || attribute == u"Type" || attribute == u"Parameter" || attribute == u"Item";
}

// Every element with its attributes, the names a person reads left out, one line each.
QStringList structureOf(const QString& file)
{
    QFile source(file);
    EXPECT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
    // The files' comments name command options ("--operator"), which a strict reader refuses.
    QString text = QString::fromUtf8(source.readAll());
    text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption));
    QXmlStreamReader xml(text);
    QStringList lines;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        QString line = xml.name().toString();
        for (const QXmlStreamAttribute& attribute : xml.attributes())
            line += u' ' + attribute.name().toString() + u'=' + (translatable(attribute.name()) ? QString() : attribute.value().toString());
        lines.append(line);
    }
    EXPECT_FALSE(xml.hasError()) << file.toStdString() << ": " << xml.errorString().toStdString();
    return lines;
}

TEST(GermanProceduresTest, AreTheEnglishOnesWithTheirNamesTranslated)
{
    for (const char* name : {"class1-bf.xml", "class1-bf-stepwise.xml", "class2-b.xml", "class2-b-stepwise.xml"}) {
        SCOPED_TRACE(name);
        const QString english = QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/") + QLatin1String(name);
        const QString german = QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/de/") + QLatin1String(name);
        EXPECT_EQ(structureOf(german), structureOf(english));
    }
}

TEST_F(VelmoRunTest, AGermanRunShowsTheGermanNames)
{
    ScopedEnvironment environment;
    environment.set("VELMO_LANGUAGE", "de");
    QFile source(QStringLiteral(VELMO_EXAMPLES_DIR "/procedures/de/class2-b.xml"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QString file = writeFile(QStringLiteral("class2-b.xml"), source.readAll());
    const QString script = writeFile(QStringLiteral("operator.txt"), "check 2 failed Isolierung am Stecker eingeschnitten\n");
    const CommandRun run = velmo({"run", file, "--standard", "EN 62353", "--operator", script, "--simulate",
                                  scenario(QStringLiteral("class2-pass.scn")), "--report", path("report.html")});
    EXPECT_EQ(run.code, 1) << run.output.toStdString() << run.error.toStdString();
    const QString html = readFile(path("report.html"));
    const char* const shown[] = {
        "Gerät der Schutzklasse II, Typ B: Wiederholungsprüfung nach EN 62353",
        "Sichtprüfung und Funktionsprüfung",
        "Netzspannung - L - N",
        "Patientenableitstrom - Normalzustand",
        "Punkt 2 „Netzleitung und Stecker: unbeschädigt, Zugentlastung hält“ nicht bestanden: Isolierung am Stecker eingeschnitten",
    };
    for (const char* text : shown) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(run.output.contains(QString::fromUtf8(text))) << run.output.toStdString();
        EXPECT_TRUE(html.contains(QString::fromUtf8(text).toHtmlEscaped())) << "in the report";
    }
    EXPECT_TRUE(html.contains(QString::fromUtf8("Gehäuse: keine Risse, Beulen oder losen Teile"))) << "the items in the report";
    // Numbers with a decimal comma where they are shown, a German date; the results file keeps the
    // invariant form.
    EXPECT_TRUE(run.output.contains(QStringLiteral("231,4 V"))) << run.output.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">231,4<"))) << "the reading in the report";
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("\\b\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\b"))))
        << "the date of the run";
    EXPECT_TRUE(readFile(path("class2-b.results.xml")).contains(QStringLiteral("<Value>231.4</Value>")));
    EXPECT_TRUE(run.output.contains(QString::fromUtf8("Gesamtergebnis: nicht bestanden"))) << run.output.toStdString();
}

} // namespace
