#pragma once
#include <string>

// The system clipboard; without a video subsystem (headless runs, tests) a process-wide copy stands in.
class Clipboard {
public:
    // True when the system clipboard took the text; without one (or when it fails) only the copy in
    // the process holds it.
    static bool setText(const std::string& text);
    static std::string getText();

private:
    static inline std::string held_;
};
