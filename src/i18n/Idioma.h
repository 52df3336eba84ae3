#pragma once
#include <string>

// The user-interface language: the code stored under "IDIOMA", "en" while none is stored.
class Idioma {
public:
    static std::string getIdioma();
};
