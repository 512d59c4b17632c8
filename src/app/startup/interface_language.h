#pragma once

#include <QStringList>

namespace rainquill {

// The languages the window speaks. Simplified Chinese is the one its captions are written in.
enum class InterfaceLanguage { SimplifiedChinese, TraditionalChinese, English };

// The language for the desktop's list of preferred languages, best first, as Qt reads it
// (QLocale::uiLanguages(): LANGUAGE, LC_ALL, LC_MESSAGES, LANG): the first one decides. Chinese
// written in Traditional characters (zh-Hant, Taiwan, Hong Kong, Macau) gets Traditional; any
// other Chinese, and no language at all (the C or POSIX locale, or nothing set), the Simplified
// captions; any other language English.
InterfaceLanguage ChooseInterfaceLanguage(const QStringList& uiLanguages);

// Installs the program's translations and Qt's own (for its dialogs and buttons) for the
// language, in place of any installed before. Windows made afterwards speak it.
void InstallInterfaceLanguage(InterfaceLanguage language);

// The language installed last; Simplified Chinese before any.
InterfaceLanguage CurrentInterfaceLanguage();

} // namespace rainquill
