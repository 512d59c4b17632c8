#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rainquill {

// Both programs read and write UTF-8 whatever the locale says, and Qt switches a process whose
// character type is not UTF-8 to a UTF-8 one itself, but (from Qt 6.8) with four lines on standard
// error: noise for every start from cron, a service or a container without LANG. So each program
// asks for a UTF-8 character type in its environment first thing, before Qt reads the locale;
// every other part of the locale (messages, numbers, collation, the window's language) stays as
// the user set it.

// The environment's locale variables, empty when unset.
struct LocaleVariables
{
    std::string all;   // LC_ALL
    std::string ctype; // LC_CTYPE
    std::string lang;  // LANG
};

// One change to the environment: the variable and its new value; an empty value unsets it.
using EnvironmentChange = std::pair<std::string, std::string>;

// What to change so that the character type is UTF-8 when the environment's is not: LC_CTYPE set
// to the same language and territory in UTF-8, or to C.UTF-8 where that locale does not exist. An
// LC_ALL, which would override LC_CTYPE, is handed on to every other category and unset.
// `exists` says whether a locale of that name can be used; none at all leaves everything as it is.
std::vector<EnvironmentChange> Utf8CharacterTypeChanges(
    const LocaleVariables& variables, const std::function<bool(const std::string&)>& exists);

// Applies those changes to this process when its environment's character type is not UTF-8. To
// be called at the very start of main, before any thread or Qt object exists.
void StartInUtf8CharacterType();

} // namespace rainquill
