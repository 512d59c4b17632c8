#include "locale/utf8_locale.h"

#include <clocale>
#include <cstdlib>
#include <strings.h>

#include <langinfo.h>

namespace rainquill {

namespace {

// The categories LC_ALL stands for besides LC_CTYPE: POSIX's and glibc's own.
const char* const kOtherCategories[] = {
    "LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC",     "LC_TIME",
    "LC_PAPER",   "LC_NAME",     "LC_ADDRESS",  "LC_TELEPHONE",   "LC_MEASUREMENT",
    "LC_IDENTIFICATION",
};

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isUtf8(const char* codeset)
{
    return codeset &&
           (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

} // namespace

std::vector<EnvironmentChange> Utf8CharacterTypeChanges(
    const LocaleVariables& variables, const std::function<bool(const std::string&)>& exists)
{
    // The locale the character type comes from, as setlocale reads the environment.
    std::string name = !variables.all.empty()     ? variables.all
                       : !variables.ctype.empty() ? variables.ctype
                       : !variables.lang.empty()  ? variables.lang
                                                  : "C";
    // Language and territory, without the codeset or a modifier such as @euro.
    name = name.substr(0, name.find_first_of(".@"));
    std::string chosen;
    for (const std::string& candidate :
         {name == "C" || name == "POSIX" ? std::string() : name + ".UTF-8", std::string("C.UTF-8"),
          std::string("C.utf8")}) {
        if (!candidate.empty() && exists(candidate)) {
            chosen = candidate;
            break;
        }
    }
    if (chosen.empty())
        return {};
    std::vector<EnvironmentChange> changes;
    if (!variables.all.empty()) {
        for (const char* category : kOtherCategories)
            changes.emplace_back(category, variables.all);
        changes.emplace_back("LC_ALL", std::string());
    }
    changes.emplace_back("LC_CTYPE", chosen);
    return changes;
}

void StartInUtf8CharacterType()
{
    if (std::setlocale(LC_ALL, "") && isUtf8(nl_langinfo(CODESET)))
        return;
    const LocaleVariables variables{variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG")};
    const auto exists = [](const std::string& locale) {
        return std::setlocale(LC_CTYPE, locale.c_str()) != nullptr;
    };
    for (const auto& [name, value] : Utf8CharacterTypeChanges(variables, exists)) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    // As the process starts, until Qt reads the locale from the environment.
    std::setlocale(LC_ALL, "C");
}

} // namespace rainquill
