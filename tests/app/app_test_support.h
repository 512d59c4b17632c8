#pragma once

#include "app/preview/preview_module.h"
#include "app/startup/interface_language.h"
#include "app/startup/startup.h"
#include "app/window/exception_box.h"
#include "app/window/main_window.h"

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
#include <optional>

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

// The main window of a test, opened over a settings folder of the test's own. A test class takes
// it as a second base (after QObject) and calls m_folder.emplace() in its init() and
// closeWindow() in its cleanup().
class WindowFixture
{
protected:
    enum class Wait { Exposed, Active };

    // Writes the store file when one is given, then makes the window and shows it, returning once
    // it is on screen (or also active, when asked); a window that never gets there fails the
    // test's next check.
    rainquill::MainWindow& open(const QByteArray& store = QByteArray(), Wait wait = Wait::Exposed)
    {
        if (!store.isNull())
            m_folder->writeStore(store);
        m_window = std::make_unique<rainquill::MainWindow>();
        m_window->show();
        if (wait == Wait::Active) {
            m_window->activateWindow();
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(m_window.get());
        } else {
            [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(m_window.get());
        }
        return *m_window;
    }

    void closeWindow() { m_window.reset(); }

    std::optional<SettingsFolder> m_folder;
    std::unique_ptr<rainquill::MainWindow> m_window;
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

// What the screen shows in a rectangle given in global coordinates, on the widget's screen.
inline QImage screenImage(const QWidget* widget, const QRect& global)
{
    QScreen* screen = widget->screen();
    const QPoint onScreen = global.topLeft() - screen->geometry().topLeft();
    return screen->grabWindow(0, onScreen.x(), onScreen.y(), global.width(), global.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What the screen shows where the widget is.
inline QImage screenImage(const QWidget* widget)
{
    return screenImage(widget, QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

// The colour the screen shows at a point of a widget.
inline QColor screenPixel(const QWidget* widget, QPoint at)
{
    return screenImage(widget, QRect(widget->mapToGlobal(at), QSize(1, 1))).pixelColor(0, 0);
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
