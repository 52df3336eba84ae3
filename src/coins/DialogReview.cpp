/*
 * Collects the question lines missed in a game and shows them page by page, with right answers,
 * report buttons and speech. addMiss fills the static list that outlives any one dialog; show and
 * the page buttons set page_ and call refresh, which rebuilds the rows, page label and buttons
 * from it. Row i of a page always stands for miss page_ * perPage() + i, and both refresh and the
 * report buttons rely on that.
 */
#include "coins/DialogReview.h"

#include <algorithm>

#include "device/Util.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneContext.h"
#include "game/StringUtil.h"
#include "i18n/Idioma.h"
#include "i18n/TextScript.h"
#include "i18n/TextToSpeechZorvan.h"

namespace {

// Filled by fieldsOf, and meaningful only when that returned true.
struct Fields {
    std::string question, right;
};

// The question and its right answer from a question line, as the game screen shows them.
bool fieldsOf(const std::string& line, Fields& out) {
    // Field 1 is the question, fields 2 and 3 are the two answers and field 4 is the index of the
    // right one: "7;is it blue;Yes;No;1" gives pos 1 and so the answer "No".
    auto f = StringUtil::split(line, ';');
    int32_t pos = 0;
    // The size test comes first because f[4] may be read only when five fields exist; limiting pos
    // to 0 or 1 keeps 2 + pos on an answer.
    if (f.size() < 5 || !StringUtil::parseInt(f[4], pos) || (pos != 0 && pos != 1)) return false;
    out.question = StringUtil::firtsCapital(f[1]);
    out.right = f[size_t(2 + pos)];
    return true;
}

}  // namespace

void DialogReview::addMiss(const std::string& line) {
    Fields f;
    // Lines that cannot be read are dropped here, and so are new misses once kMaxMisses are held:
    // the earliest ones stay.
    if (!fieldsOf(line, f) || misses.size() >= kMaxMisses) return;
    // After a fall the same question can be missed again: it is listed once.
    if (std::find(misses.begin(), misses.end(), line) == misses.end()) misses.push_back(line);
}

std::string DialogReview::reportText(const std::string& line) {
    Fields f;
    // Takes the question as stored, without the capital that fieldsOf puts on it for display. An
    // unreadable line gives a report with both questions blank.
    const std::string q = fieldsOf(line, f) ? StringUtil::split(line, ';')[1] : std::string();
    return "2- " + q + "\r\n\r\n1- " + q + "\r\n";
}

std::string DialogReview::rightAnswerText(const std::string& line) {
    Fields f;
    if (!fieldsOf(line, f)) return "";
    std::string text = Idioma::getText("right_answer");
    // Only the first {0} is filled; a translation without one is returned unchanged.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, f.right);
    return text;
}

void DialogReview::awake() {
    // The listeners hold this reference instead of a bare pointer and test it on each click, so a
    // click after the dialog is gone does nothing.
    engine::Ref<DialogReview> self(this);
    auto bindTo = [&](engine::Ref<engine::Button>& b, const char* tag, void (DialogReview::*fn)()) {
        if (!b) return;
        if (tag) TextScript::setTagOn(b->gameObject(), tag);
        b->onClick.addListener([self, fn] {
            if (self) (self.get()->*fn)();
        });
    };
    bindTo(buttonPrev, nullptr, &DialogReview::prevPage);
    bindTo(buttonNext, nullptr, &DialogReview::nextPage);
    bindTo(buttonClose, "close", &DialogReview::close);
    if (auto* r = rows.get())
        for (size_t i = 0; i < r->children().size(); ++i) {
            engine::GameObject* report = r->children()[i]->find("ButtonReport");
            auto* b = report ? report->getComponent<engine::Button>() : nullptr;
            if (!b) continue;
            TextScript::setTagOn(*report, "report");
            b->onClick.addListener([self, i] {
                if (!self) return;
                // The page is read at the click, not at binding, since one button serves its row
                // on every page: with 5 rows, row 2 of page_ 1 reports miss 7.
                const size_t at = size_t(self->page_) * self->perPage() + i;
                if (at < misses.size()) Util::SendEmail(reportText(misses[at]));
            });
        }
}

size_t DialogReview::perPage() const {
    const size_t n = rows ? rows->children().size() : 0;
    // Never 0, because pages() divides by it.
    return std::max<size_t>(1, n);
}

// Rounds up, and counts an empty list as one page: 21 misses at 5 rows give 25 / 5 = 5 pages, and
// 20 give 24 / 5 = 4.
int DialogReview::pages() const { return std::max(1, int((misses.size() + perPage() - 1) / perPage())); }

void DialogReview::show() {
    // The object is only hidden by close, so page_ would otherwise still hold the page last
    // viewed.
    page_ = 0;
    gameObject().setActive(true);
    refresh();
}

void DialogReview::nextPage() {
    if (page_ + 1 >= pages()) return;
    ++page_;
    refresh();
}

void DialogReview::prevPage() {
    if (page_ <= 0) return;
    --page_;
    refresh();
}

void DialogReview::close() { gameObject().setActive(false); }

// However it closes (its button, the back key, leaving the screen), the reading of its page ends too.
void DialogReview::onDisable() {
    if (auto* tts = TextToSpeechZorvan::instance()) tts->stop();
}

bool DialogReview::isOpen() const { return gameObject().activeInHierarchy(); }

void DialogReview::refresh() {
    if (textTitle) textTitle->setText(Idioma::getText("review_title"));
    if (textEmpty) {
        textEmpty->gameObject().setActive(misses.empty());
        textEmpty->setText(Idioma::getText("review_none"));
    }
    std::string spoken;
    if (auto* r = rows.get())
        for (size_t i = 0; i < r->children().size(); ++i) {
            engine::GameObject& row = *r->children()[i];
            const size_t at = size_t(page_) * perPage() + i;
            Fields f;
            // The line is parsed again even though addMiss checked it, because misses is public
            // and because this call fills f for the row.
            const bool shown = at < misses.size() && fieldsOf(misses[at], f);
            row.setActive(shown);
            if (!shown) continue;
            const std::string answer = rightAnswerText(misses[at]);
            if (auto* q = row.find("Question"))
                if (auto* t = q->getComponent<engine::Text>()) t->setText(f.question);
            if (auto* a = row.find("Answer"))
                if (auto* t = a->getComponent<engine::Text>()) t->setText(answer);
            spoken += f.question + ". " + answer + ". ";
        }
    const bool paged = pages() > 1;
    if (textPage) {
        textPage->gameObject().setActive(paged);
        textPage->setText(std::to_string(page_ + 1) + " / " + std::to_string(pages()));
    }
    if (buttonPrev) buttonPrev->gameObject().setActive(paged && page_ > 0);
    if (buttonNext) buttonNext->gameObject().setActive(paged && page_ + 1 < pages());
    // Nothing is read when no row was shown, as with an empty list.
    if (auto* tts = TextToSpeechZorvan::instance(); tts && !spoken.empty()) tts->read(spoken);
    const engine::GameObject* carrier = gameObject().parent();
    context().captureShown(carrier ? *carrier : gameObject());
}

LUMETTO_COMPONENT(DialogReview) {
    f.field("textTitle", &DialogReview::textTitle)
        .field("textEmpty", &DialogReview::textEmpty)
        .field("textPage", &DialogReview::textPage)
        .field("rows", &DialogReview::rows)
        .field("buttonPrev", &DialogReview::buttonPrev)
        .field("buttonNext", &DialogReview::buttonNext)
        .field("buttonClose", &DialogReview::buttonClose)
        .method("show", &DialogReview::show)
        .method("nextPage", &DialogReview::nextPage)
        .method("prevPage", &DialogReview::prevPage)
        .method("close", &DialogReview::close);
}
