#include "app/rainquill_error.h"
#include "app/settings_store.h"
#include "app_test_support.h"

#include <QLockFile>

#include <csignal>
#include <limits>
#include <optional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rainquill;

namespace {

QString loadFailure()
{
    try {
        LoadSettings();
    } catch (const RainquillError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    std::optional<SettingsFolder> m_folder;

private slots:
    void initTestCase()
    {
        // Before any test moves the store: where the program keeps it.
        QCOMPARE(SettingsFileName(), qEnvironmentVariable("XDG_CONFIG_HOME") +
                                         QStringLiteral("/Marrowfen/BrindleboxPro11.conf"));
    }

    void init() { m_folder.emplace(); }

    void firstLoadCreatesSevenZeros()
    {
        const StoredSettings loaded = LoadSettings();
        QCOMPARE(loaded.selectStyle, 0);
        QCOMPARE(loaded.colours, (std::array<std::int32_t, 6>{}));

        QSettings written(m_folder->storeFile(), QSettings::IniFormat);
        const QStringList names{"Color1", "Color2", "Color3",     "Color4",
                                "Color5", "Color6", "SelectStyle"};
        QCOMPARE(written.allKeys().size(), names.size());
        for (const QString& name : names)
            QCOMPARE(written.value(name).toString(), QStringLiteral("0"));
    }

    void valuesComeBackAsSaved()
    {
        StoredSettings saved;
        saved.selectStyle = -1;
        saved.colours = {255,
                         65280,
                         16711680,
                         16777215,
                         std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max()};
        SaveSettings(saved);
        QVERIFY(m_folder->readStore().contains("Color3=16711680\n"));

        const StoredSettings loaded = LoadSettings();
        QCOMPARE(loaded.selectStyle, saved.selectStyle);
        QCOMPARE(loaded.colours, saved.colours);

        // A second save replaces the values, it does not add to them.
        saved.selectStyle = 6;
        SaveSettings(saved);
        QCOMPARE(LoadSettings().selectStyle, 6);
    }

    void badStoreStopsTheLoad_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        const QString invalid2 = QStringLiteral("Invalid data type for ' Color2 '");
        QTest::newRow("text") << SettingsFolder::store("Color2=abc") << invalid2;
        QTest::newRow("fraction") << SettingsFolder::store("Color2=1.5") << invalid2;
        QTest::newRow("hexadecimal") << SettingsFolder::store("Color2=0x10") << invalid2;
        QTest::newRow("empty") << SettingsFolder::store("Color2=") << invalid2;
        QTest::newRow("list") << SettingsFolder::store("Color2=1, 2") << invalid2;
        QTest::newRow("above 32 bits") << SettingsFolder::store("Color2=4294967296") << invalid2;
        QTest::newRow("below 32 bits") << SettingsFolder::store("SelectStyle=-2147483649")
                                       << QStringLiteral("Invalid data type for ' SelectStyle '");
        QTest::newRow("missing") << SettingsFolder::store("Color4")
                                 << QStringLiteral("Failed to get data for ' Color4 '");
        QTest::newRow("style read first")
            << QByteArray("[General]\nSelectStyle=abc\n")
            << QStringLiteral("Invalid data type for ' SelectStyle '");
        QTest::newRow("colours in order")
            << QByteArray("[General]\nSelectStyle=1\nColor1=1\nColor2=two\n") << invalid2;
        QTest::newRow("empty file")
            << QByteArray() << QStringLiteral("Failed to get data for ' SelectStyle '");
    }

    void badStoreStopsTheLoad()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        m_folder->writeStore(content);
        QCOMPARE(loadFailure(), message);
        // Nothing is repaired: the next start fails the same way.
        QCOMPARE(m_folder->readStore(), content);
    }

    void unreadableStore()
    {
        QVERIFY(QDir().mkpath(m_folder->storeFile()));
        QCOMPARE(loadFailure(), QStringLiteral("Failed to get data for ' SelectStyle '"));
    }

    void storeThatCannotBeWritten()
    {
        // A file where the folder should be: the store can be neither created nor written.
        QFile blocker(m_folder->storeFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString message = QStringLiteral("Failed to set data for ' Color1 '");

        QCOMPARE(loadFailure(), message);
        try {
            SaveSettings(StoredSettings{});
            QFAIL("the save reported success");
        } catch (const RainquillError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    void writeWaitsForTheLockOnlySoLong_data()
    {
        QTest::addColumn<bool>("firstStart");
        QTest::addColumn<bool>("lockFolder"); // else a stale lock file of an ended process
        QTest::addColumn<bool>("writes");
        QTest::newRow("save, lock that is a folder") << false << true << false;
        QTest::newRow("first start, lock that is a folder") << true << true << false;
        QTest::newRow("save, stale lock") << false << false << true;
        QTest::newRow("first start, stale lock") << true << false << true;
    }

    void writeWaitsForTheLockOnlySoLong()
    {
        QFETCH(bool, firstStart);
        QFETCH(bool, lockFolder);
        QFETCH(bool, writes);
        StoredSettings first;
        first.colours[0] = 255;
        if (!firstStart)
            SaveSettings(first);
        const QByteArray before = m_folder->readStore();
        const QString lockPath = m_folder->storeFile() + QStringLiteral(".lock");
        QVERIFY(QDir().mkpath(m_folder->storeFolder()));
        if (lockFolder) {
            QVERIFY(QDir().mkpath(lockPath));
        } else {
            // A lock as Qt writes it, left behind by a process that has ended.
            QByteArray content;
            {
                QLockFile held(lockPath);
                QVERIFY(held.tryLock());
                QFile file(lockPath);
                QVERIFY(file.open(QIODevice::ReadOnly));
                content = file.readAll();
            }
            content.replace(0, content.indexOf('\n'), "2147483647");
            QFile file(lockPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }

        StoredSettings second;
        second.colours[0] = 65280;
        QString failure;
        try {
            if (firstStart)
                LoadSettings();
            else
                SaveSettings(second);
        } catch (const RainquillError& e) {
            failure = e.message();
        }

        if (!writes) {
            QCOMPARE(failure, QStringLiteral("Failed to set data for ' Color1 '"));
            QCOMPARE(m_folder->readStore(), before);
            return;
        }
        QCOMPARE(failure, QString());
        QCOMPARE(LoadSettings().colours[0], firstStart ? 0 : 65280);
        QVERIFY(!QFileInfo::exists(lockPath));
    }

    // The values kept beside the seven come back as saved; a store that leaves them out gives
    // their defaults.
    void keptBesideTheSevenComeBack()
    {
        StoredSettings saved;
        saved.colours[2] = 0x336699;
        saved.mixing = Mixing::Oklab;
        saved.customColours[0] = 0x112233;
        saved.customColours[15] = 0;
        saved.autoConvert = true;
        saved.moreFormats = {QStringLiteral("minecraft-hex"),
                             0b1001u,
                             true,
                             256,
                             QStringLiteral("[c={HEX}]"),
                             QStringLiteral("[/c]"),
                             QStringLiteral("<br>")};
        SaveSettings(saved);
        const StoredSettings loaded = LoadSettings();
        QCOMPARE(loaded.colours, saved.colours);
        QCOMPARE(loaded.mixing, Mixing::Oklab);
        QCOMPARE(loaded.customColours, saved.customColours);
        QVERIFY(loaded.autoConvert);
        const MoreFormatsSettings& more = loaded.moreFormats;
        QCOMPARE(more.target, saved.moreFormats.target);
        QCOMPARE(more.formatting, 0b1001u);
        QVERIFY(more.plainSpaces);
        QCOMPARE(more.maxLength, 256);
        QCOMPARE(more.templateOpen + more.templateClose + more.templateLineEnd,
                 QStringLiteral("[c={HEX}][/c]<br>"));

        SaveSettings(StoredSettings{});
        QCOMPARE(m_folder->readStore(), SettingsFolder::store());
        const StoredSettings defaults = LoadSettings();
        QCOMPARE(defaults.mixing, Mixing::Standard);
        QVERIFY(!defaults.customColours[0]);
        QVERIFY(!defaults.autoConvert);
        QVERIFY(defaults.moreFormats.target.isEmpty());
    }

    // The write fails part way (a file size limit binds every user, root too): the store keeps
    // what it held.
    void failedSaveLeavesTheOldStoreWhole()
    {
        StoredSettings first;
        first.colours[0] = 255;
        SaveSettings(first);
        const QByteArray before = m_folder->readStore();

        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending us
            const rlimit limit{16, 16};
            setrlimit(RLIMIT_FSIZE, &limit);
            StoredSettings second;
            second.colours[0] = 65280;
            int status = 1;
            try {
                SaveSettings(second);
            } catch (const RainquillError& error) {
                status =
                    error.message() == QLatin1String("Failed to set data for ' Color1 '") ? 0 : 2;
            }
            _exit(status);
        }
        int status = -1;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0); // the save failed, and said so
        QCOMPARE(m_folder->readStore(), before);
        QCOMPARE(LoadSettings().colours[0], 255);
    }
};

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QCoreApplication app(argc, argv);
    TestSettingsStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_settings_store.moc"
