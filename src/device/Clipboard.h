#pragma once
#include <string>

// The system clipboard; without a video subsystem (headless runs, tests) a process-wide copy stands in.
class Clipboard {
public:
    static void setText(const std::string& text);
    static std::string getText();

private:
    static inline std::string held_;
};
