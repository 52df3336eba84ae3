#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"

// A label that joins the translations of several tags, for phrases the table holds in pieces.
class TextScriptNew : public engine::Component {
public:
    std::vector<std::string> tagsName;
    bool mayusculas = false;
    bool espacios = true;

    void setLenguage();
    void onEnable() override { setLenguage(); }
};
