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

std::unique_ptr<QTranslator> loaded(const QString& name, const QString& folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder))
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
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Qt's own texts (the colour chooser, the message boxes' buttons) stay in English without
    // their translations, which come with the system's Qt.
    switch (language) {
    case InterfaceLanguage::SimplifiedChinese:
        g_qt = loaded(QStringLiteral("qtbase_zh_CN"), qtFolder);
        break;
    case InterfaceLanguage::TraditionalChinese:
        g_program = loaded(QStringLiteral("rainquill_zh_TW"), QStringLiteral(":/i18n"));
        g_qt = loaded(QStringLiteral("qtbase_zh_TW"), qtFolder);
        break;
    case InterfaceLanguage::English:
        g_program = loaded(QStringLiteral("rainquill_en"), QStringLiteral(":/i18n"));
        break;
    }
}

InterfaceLanguage CurrentInterfaceLanguage()
{
    return g_current;
}

} // namespace rainquill
