#include "app/startup/interface_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace rainquill {

namespace {

InterfaceLanguage g_current = InterfaceLanguage::SimplifiedChinese;
std::unique_ptr<QTranslator> g_program;
std::unique_ptr<QTranslator> g_qt;

bool isTraditional(const QLocale& locale)
{
    if (locale.script() == QLocale::TraditionalChineseScript)
        return true;
    if (locale.script() == QLocale::SimplifiedChineseScript)
        return false;
    switch (locale.territory()) {
    case QLocale::Taiwan:
    case QLocale::HongKong:
    case QLocale::Macao:
        return true;
    default:
        return false;
    }
}

// The locale whose translations a language takes. QTranslator finds a file by the locale's names,
// most particular first (rainquill_zh_TW.qm, qtbase_zh_CN.qm, rainquill_en.qm from en_US).
QLocale localeOf(InterfaceLanguage language)
{
    switch (language) {
    case InterfaceLanguage::TraditionalChinese:
        return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
    case InterfaceLanguage::English:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case InterfaceLanguage::SimplifiedChinese:
        break;
    }
    return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
}

std::unique_ptr<QTranslator> loaded(const QLocale& locale, const QString& name,
                                    const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

InterfaceLanguage ChooseInterfaceLanguage(const QStringList& uiLanguages)
{
    if (uiLanguages.isEmpty())
        return InterfaceLanguage::SimplifiedChinese;
    const QString first = uiLanguages.first();
    if (first.isEmpty() || first == QLatin1String("C") || first == QLatin1String("POSIX"))
        return InterfaceLanguage::SimplifiedChinese;
    // QLocale("zh") alone reads as China; a bare script or territory decides otherwise.
    const QLocale locale(first);
    if (locale.language() != QLocale::Chinese)
        return InterfaceLanguage::English;
    return isTraditional(locale) ? InterfaceLanguage::TraditionalChinese
                                 : InterfaceLanguage::SimplifiedChinese;
}

void InstallInterfaceLanguage(InterfaceLanguage language)
{
    for (auto* translator : {&g_program, &g_qt}) {
        if (*translator) {
            QCoreApplication::removeTranslator(translator->get());
            translator->reset();
        }
    }
    g_current = language;
    const QLocale locale = localeOf(language);
    // The captions are written in Simplified Chinese, which so needs no translation of its own.
    if (language != InterfaceLanguage::SimplifiedChinese)
        g_program = loaded(locale, QStringLiteral("rainquill"), QStringLiteral(":/i18n"));
    // Qt's own texts (the colour chooser, the message boxes' buttons) are English as written; in
    // Chinese they take the translations that come with the system's Qt, and stay in English
    // where it has none.
    if (language != InterfaceLanguage::English)
        g_qt = loaded(locale, QStringLiteral("qtbase"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

InterfaceLanguage CurrentInterfaceLanguage()
{
    return g_current;
}

} // namespace rainquill
