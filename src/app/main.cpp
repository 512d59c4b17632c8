/*
 * Hands the command line to RunRainquill and returns its result as the exit code.
 */
#include "app/startup.h"

int main(int argc, char** argv)
{
    return rainquill::RunRainquill(argc, argv);
}
