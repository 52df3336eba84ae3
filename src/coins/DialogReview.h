#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphics.h"

// The questions missed in the game just played, each with its right answer and a button that reports
// it, a page of rows at a time; read aloud when read-aloud is on. The component sits on the dialog's
// root ("Body"); its carrier (the parent) names the dialog.
class DialogReview : public engine::Component {
public:
    static constexpr size_t kMaxMisses = 21;

    // The question lines missed in this game, first miss first, each once; kept for the process so the
    // results screen finds them.
    static inline std::vector<std::string> misses;
    static void clearMisses() { misses.clear(); }
    static void addMiss(const std::string& line);
    // The report mail's text for one question line: both question lines set to that question.
    static std::string reportText(const std::string& line);
    // "Right answer: ..." for a line, empty when the line has no right answer to show.
    static std::string rightAnswerText(const std::string& line);

    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textEmpty;   // shown when nothing was missed
    engine::Ref<engine::Text> textPage;    // "2 / 3"
    engine::Ref<engine::GameObject> rows;  // one child per row: "Question", "Answer" texts and "ButtonReport"
    engine::Ref<engine::Button> buttonPrev;
    engine::Ref<engine::Button> buttonNext;
    engine::Ref<engine::Button> buttonClose;

    void show();
    void nextPage();
    void prevPage();
    void close();
    bool isOpen() const;
    int page() const { return page_; }
    int pages() const;

    void awake() override;
    void onDisable() override;

private:
    void refresh();
    size_t perPage() const;
    int page_ = 0;
};
