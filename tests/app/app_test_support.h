#pragma once

#include "app/exception_box.h"
#include "app/interface_language.h"
#include "app/startup.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A settings folder of its own for one test, standing in for XDG_CONFIG_HOME. QSettings reads
// XDG_CONFIG_HOME once per process, so the folder is handed to it directly as well.
class SettingsFolder
{
public:
    SettingsFolder()
    {
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    }

    QString path() const { return m_dir.path(); }
    QString storeFolder() const { return m_dir.path() + QStringLiteral("/Marrowfen"); }
    QString storeFile() const { return storeFolder() + QStringLiteral("/BrindleboxPro11.conf"); }

    // Writes the store file as a user's editor would.
    void writeStore(const QByteArray& content) const
    {
        QDir().mkpath(storeFolder());
        QFile file(storeFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    // The seven values as the program writes them, with one line replaced or removed: a line
    // "NAME=..." replaces that value's line, a bare "NAME" drops it.
    static QByteArray store(const QByteArray& change = QByteArray())
    {
        QByteArrayList lines{"[General]", "Color1=0", "Color2=0", "Color3=0",
                             "Color4=0",  "Color5=0", "Color6=0", "SelectStyle=0"};
        if (!change.isEmpty()) {
            const QByteArray name = change.split('=').first();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                if (lines[i].startsWith(name + '=')) {
                    if (change.contains('='))
                        lines[i] = change;
                    else
                        lines.removeAt(i);
                    break;
                }
            }
        }
        return lines.join('\n') + '\n';
    }

    QByteArray readStore() const
    {
        QFile file(storeFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};

// Makes the main window's preview browser (which the window starts once it is on screen, taking
// the activation from it for a moment), then activates the window as a user's click would.
template <typename Window> bool activateWithPreview(Window& window)
{
    window.previewView();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Catches what the program's message box would show.
class ShownBoxes
{
public:
    ShownBoxes()
    {
        rainquill::SetExceptionBoxHook([this](const QString& caption, const QString& text) {
            captions << caption;
            texts << text;
        });
    }
    ~ShownBoxes() { rainquill::SetExceptionBoxHook({}); }

    QStringList captions;
    QStringList texts;
};

// main() of the window tests: a settings folder of its own before anything reads one, and the
// application object exactly as the program makes it.
#define RAINQUILL_APP_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QTemporaryDir config;                                                                      \
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());                                        \
        rainquill::PrepareProcess();                                                               \
        rainquill::RainquillApplication app(argc, argv);                                           \
        rainquill::InstallInterfaceLanguage(rainquill::InterfaceLanguage::SimplifiedChinese);      \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
