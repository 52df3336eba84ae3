#include "i18n/Idioma.h"

#include "common/Prefs.h"

std::string Idioma::getIdioma() { return Prefs::getString("IDIOMA", "en"); }
