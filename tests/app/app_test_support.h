#pragma once

#include "app/window/exception_box.h"
#include "app/startup/interface_language.h"
#include "app/preview/preview_module.h"
#include "app/startup/startup.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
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
        return sevenValues({"0", "0", "0", "0", "0", "0", "0"}, change);
    }

    // The same with every value away from its first-start one: red, green, blue, yellow, white
    // and purple, style 6.
    static QByteArray colourfulStore(const QByteArray& change = QByteArray())
    {
        return sevenValues({"255", "65280", "16711680", "65535", "16777215", "8388736", "6"},
                           change);
    }

    QByteArray readStore() const
    {
        QFile file(storeFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    static QByteArray sevenValues(const QByteArrayList& values, const QByteArray& change)
    {
        const QByteArrayList names{"Color1", "Color2", "Color3",     "Color4",
                                   "Color5", "Color6", "SelectStyle"};
        QByteArrayList lines{"[General]"};
        const QByteArray changed = change.split('=').first();
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names[i] != changed)
                lines << names[i] + '=' + values[i];
            else if (change.contains('='))
                lines << change;
        }
        return lines.join('\n') + '\n';
    }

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

// Catches the start-up message about the settings instead of showing it.
class ShownSettingsProblems
{
public:
    ShownSettingsProblems()
    {
        rainquill::SetSettingsProblemBoxHook(
            [this](QWidget* window, const QString& caption, const QString& text) {
                overShownWindow << (window && window->isVisible());
                captions << caption;
                texts << text;
            });
    }
    ~ShownSettingsProblems() { rainquill::SetSettingsProblemBoxHook({}); }

    QList<bool> overShownWindow; // whether the box stood over a window already on screen
    QStringList captions;
    QStringList texts;
};

// The colour the screen shows at a point of a widget.
inline QColor screenPixel(const QWidget* widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    QScreen* screen = widget->screen();
    const QPoint onScreen = global - screen->geometry().topLeft();
    return screen->grabWindow(0, onScreen.x(), onScreen.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Tests built with the preview module (rainquill_add_test's PREVIEW) load it from where it is
// built; the program looks beside itself, where no test is.
inline void UseBuiltPreviewModule()
{
#ifdef RAINQUILL_PREVIEW_MODULE_FILE
    rainquill::SetPreviewModuleFile(QStringLiteral(RAINQUILL_PREVIEW_MODULE_FILE));
#endif
}

// main() of the window tests: a settings folder of its own before anything reads one, the
// application object exactly as the program makes it, and the preview module built with them.
#define RAINQUILL_APP_TEST_MAIN(TestClass)                                                         \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        QTemporaryDir config;                                                                      \
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());                                        \
        rainquill::PrepareProcess();                                                               \
        rainquill::RainquillApplication app(argc, argv);                                           \
        rainquill::InstallInterfaceLanguage(rainquill::InterfaceLanguage::SimplifiedChinese);      \
        UseBuiltPreviewModule();                                                                   \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
