/*
 * Tests the step that makes the character-type locale UTF-8. Utf8CharacterTypeChanges takes the
 * locale variables and a predicate for installed locales, and returns an ordered list of variable
 * changes; changes compares that list per row. It prefers the language's own UTF-8 locale, then
 * C.UTF-8 or C.utf8, and when LC_ALL is set, hands its value on to each other category.
 * processStartsInUtf8 runs StartInUtf8CharacterType on the real process environment.
 */
#include "locale/utf8_locale.h"

#include <QtTest>

#include <clocale>
#include <cstdlib>
#include <set>

#include <langinfo.h>

using namespace rainquill;

using Changes = std::vector<EnvironmentChange>;
// Registered so QTest data columns can hold these types.
Q_DECLARE_METATYPE(Changes)
Q_DECLARE_METATYPE(LocaleVariables)

namespace {

// Every locale variable is cleared before the process test, so values from the run environment
// cannot leak into it.
const char* const kLocaleVariables[] = {
    "LC_ALL",      "LC_CTYPE",    "LC_COLLATE", "LC_MESSAGES",    "LC_MONETARY",
    "LC_NUMERIC",  "LC_TIME",     "LC_PAPER",   "LC_NAME",        "LC_ADDRESS",
    "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION", "LANG",
};

// LC_ALL handed on to every category but the character type.
Changes allHandedOn(const std::string& all, const std::string& ctype)
{
    // Order matters, since the lists are compared as vectors: the categories first, then LC_ALL
    // emptied, then LC_CTYPE.
    Changes changes;
    for (const char* category :
         {"LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_PAPER",
          "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
        changes.emplace_back(category, all);
    changes.emplace_back("LC_ALL", "");
    changes.emplace_back("LC_CTYPE", ctype);
    return changes;
}

// Joins the changes as name=value pairs, so a failed comparison shows both lists.
QString describe(const Changes& changes)
{
    QStringList parts;
    for (const auto& [name, value] : changes)
        parts << QString::fromStdString(name + '=' + value);
    return parts.join(u' ');
}

} // namespace

class TestUtf8Locale : public QObject
{
    Q_OBJECT

private slots:
    void changes_data();
    void changes();
    void processStartsInUtf8();
};

void TestUtf8Locale::changes_data()
{
    QTest::addColumn<LocaleVariables>("variables");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<Changes>("expected");

    const QStringList plain{QStringLiteral("C.UTF-8")};
    QTest::newRow("no locale at all")
        << LocaleVariables{} << plain << Changes{{"LC_CTYPE", "C.UTF-8"}};
    QTest::newRow("POSIX") << LocaleVariables{"", "", "POSIX"} << plain
                           << Changes{{"LC_CTYPE", "C.UTF-8"}};
    QTest::newRow("the language's own UTF-8 locale")
        << LocaleVariables{"", "", "en_US.ISO-8859-1"}
        << QStringList{QStringLiteral("C.UTF-8"), QStringLiteral("en_US.UTF-8")}
        << Changes{{"LC_CTYPE", "en_US.UTF-8"}};
    QTest::newRow("a modifier dropped") << LocaleVariables{"", "", "de_DE@euro"}
                                        << QStringList{QStringLiteral("de_DE.UTF-8")}
                                        << Changes{{"LC_CTYPE", "de_DE.UTF-8"}};
    QTest::newRow("the language not in UTF-8")
        << LocaleVariables{"", "", "de_DE@euro"} << plain << Changes{{"LC_CTYPE", "C.UTF-8"}};
    // LC_CTYPE=C outranks LANG, so the installed zh_TW.UTF-8 is not used.
    QTest::newRow("LC_CTYPE before LANG")
        << LocaleVariables{"", "C", "zh_TW.UTF-8"}
        << QStringList{QStringLiteral("C.UTF-8"), QStringLiteral("zh_TW.UTF-8")}
        << Changes{{"LC_CTYPE", "C.UTF-8"}};
    QTest::newRow("LC_ALL handed on") << LocaleVariables{"C", "", "zh_TW.UTF-8"} << plain
                                      << allHandedOn("C", "C.UTF-8");
    // LC_ALL outranks LC_CTYPE: its French language gives fr_FR.UTF-8, and the en_US.UTF-8 in
    // LC_CTYPE is not used.
    QTest::newRow("LC_ALL of a language")
        << LocaleVariables{"fr_FR.ISO-8859-15", "en_US.UTF-8", ""}
        << QStringList{QStringLiteral("C.UTF-8"), QStringLiteral("fr_FR.UTF-8")}
        << allHandedOn("fr_FR.ISO-8859-15", "fr_FR.UTF-8");
    QTest::newRow("the older spelling") << LocaleVariables{} << QStringList{QStringLiteral("C.utf8")}
                                        << Changes{{"LC_CTYPE", "C.utf8"}};
    // With no UTF-8 locale installed, nothing is changed.
    QTest::newRow("no UTF-8 locale") << LocaleVariables{"C", "", ""} << QStringList{} << Changes{};
}

void TestUtf8Locale::changes()
{
    QFETCH(LocaleVariables, variables);
    QFETCH(QStringList, installed);
    QFETCH(Changes, expected);
    // The predicate answers from the row's list in place of the locales on the system.
    const Changes changes = Utf8CharacterTypeChanges(variables, [&](const std::string& name) {
        return installed.contains(QString::fromStdString(name));
    });
    QVERIFY2(changes == expected, qPrintable(describe(changes) + QStringLiteral(" ≠ ") +
                                             describe(expected)));
}

// The process itself: after an LC_ALL=C the character type is UTF-8 and the messages stay C.
void TestUtf8Locale::processStartsInUtf8()
{
    // A C library without C.UTF-8 cannot show the codeset check below, so the test is skipped.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        QSKIP("this C library has no C.UTF-8 locale");
    for (const char* name : kLocaleVariables)
        qunsetenv(name);
    qputenv("LC_ALL", "C");
    qputenv("LANG", "zh_TW.UTF-8");

    StartInUtf8CharacterType();
    // The process character type reads C after the call, and the new variables take effect through
    // the setlocale(LC_ALL, "") that follows.
    QCOMPARE(std::setlocale(LC_CTYPE, nullptr), "C");
    QVERIFY(std::setlocale(LC_ALL, ""));

    QCOMPARE(nl_langinfo(CODESET), "UTF-8");
    QCOMPARE(std::setlocale(LC_MESSAGES, nullptr), "C");
    QCOMPARE(std::setlocale(LC_NUMERIC, nullptr), "C");
    QVERIFY(!qEnvironmentVariableIsSet("LC_ALL"));
    QCOMPARE(qgetenv("LANG"), QByteArray("zh_TW.UTF-8"));
    // Resets the process to the C locale so later tests start from it.
    std::setlocale(LC_ALL, "C");
}

QTEST_APPLESS_MAIN(TestUtf8Locale)
#include "test_utf8_locale.moc"
