#include "app/startup/startup.h"

int main(int argc, char** argv)
{
    return rainquill::RunRainquill(argc, argv);
}
