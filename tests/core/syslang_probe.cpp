// Prints the language number the program detects from the environment's
// locale, so a test can run it under several LC_ALL values.
#include "core/translations.h"

#include <cstdio>

int main()
{
    std::printf("%d\n", yvSVC_systemLanguage());
    return 0;
}
