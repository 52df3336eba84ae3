#pragma once
#include <string>

// The system clipboard; without a video subsystem (headless runs, tests) a process-wide copy stands in.
class Clipboard {
public:
    // Whether the system clipboard took the text; without one, or when it refuses, only the copy in
    // the process holds it.
    enum class Copy { Taken, NoClipboard, Refused };
    static Copy setText(const std::string& text);
    static std::string getText();

private:
    static inline std::string held_;
};
