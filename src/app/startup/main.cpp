#include "app/startup/startup.h"
#include "locale/utf8_locale.h"

int main(int argc, char** argv)
{
    rainquill::StartInUtf8CharacterType();
    return rainquill::RunRainquill(argc, argv);
}
